#version 120
// Lagoon water: the reflected and the refracted scene, shifted a little by two
// crossing trains of waves, mixed by the viewing angle and tinted turquoise.
// It runs at every water pixel of every frame, on software rasterisers too, so
// it stays at two texture reads and a handful of arithmetic.

uniform sampler2D ReflectionTex;
uniform sampler2D RefractionTex;
uniform float u_WaveTime;  // seconds; wraps at about 2000 pi

varying vec3 screenPosition;
varying vec2 planePosition;
varying float reflectance;

// Radians per world unit along x and y, one row per wave train.
const mat2 WaveNumbers = mat2(0.9, -1.4, 1.3, 0.7);
// Radians per second; whole thousandths, so the wrap of the wave time goes unseen.
const vec2 WaveSpeeds = vec2(1.1, 0.8);
const float RippleStrength = 0.006;  // texture units
const vec3 DeepTint = vec3(0.45, 0.85, 0.80);
const vec3 Turquoise = vec3(0.05, 0.30, 0.30);
const vec3 SkyTint = vec3(0.85, 0.97, 1.0);

void main()
{
    vec2 phase = WaveNumbers * planePosition - WaveSpeeds * u_WaveTime;
    vec2 ripple = sin(phase) * RippleStrength;
    vec2 texCoord = screenPosition.xy / screenPosition.z + ripple;

    vec3 reflection = texture2D(ReflectionTex, texCoord).rgb * SkyTint;
    vec3 refraction = texture2D(RefractionTex, texCoord).rgb * DeepTint + Turquoise;
    gl_FragColor = vec4(mix(refraction, reflection, reflectance), 1.0);
}
