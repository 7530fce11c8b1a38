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
// At the window's edges the waves shift the lookup past the images' edges, where
// the textures' clamping blends in their black border and would draw a dark seam.
// Half a texel inside the edge a lookup reads the outermost texels alone: half
// of one over the images' side, which the water sets with the size it makes them.
uniform float u_HalfTexel;

void main()
{
    vec2 place = clamp(screenPosition.xy / screenPosition.z, u_HalfTexel, 1.0 - u_HalfTexel);
    vec3 reflection = texture2D(ReflectionTex, place).rgb * SkyTint;
    vec3 refraction = texture2D(RefractionTex, place).rgb * DeepTint + Turquoise;
    gl_FragColor = vec4(mix(refraction, reflection, reflectance), 1.0);
}
