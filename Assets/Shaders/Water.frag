#version 120
// Lagoon water: the reflected and the refracted scene, already shifted by the
// waves, mixed by the viewing angle and tinted turquoise. It runs at every water
// pixel of every frame, on software rasterisers too, so it stays at two texture
// reads and a few multiply-adds.

uniform sampler2D ReflectionTex;
uniform sampler2D RefractionTex;

varying vec3 screenPosition;
varying float reflectance;

const vec3 DeepTint = vec3(0.45, 0.85, 0.80);
const vec3 Turquoise = vec3(0.05, 0.30, 0.30);
const vec3 SkyTint = vec3(0.85, 0.97, 1.0);

void main()
{
    vec3 reflection = texture2DProj(ReflectionTex, screenPosition).rgb * SkyTint;
    vec3 refraction = texture2DProj(RefractionTex, screenPosition).rgb * DeepTint + Turquoise;
    gl_FragColor = vec4(mix(refraction, reflection, reflectance), 1.0);
}
