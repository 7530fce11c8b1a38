#version 120
// Lagoon water without the refraction image: the reflected scene and a turquoise
// tint, laid over the lagoon floor that the window's scene has drawn already. The
// blend (source one, destination one minus alpha) dims the floor by DeepShare
// where the water reflects little, which stands in for Water.frag's refraction
// at one texture read.

uniform sampler2D ReflectionTex;

varying vec3 screenPosition;
varying float reflectance;

// How much of the floor shows straight down: Water.frag's DeepTint in grey.
const float DeepShare = 0.7;
const vec3 DeepTint = vec3(0.45, 0.85, 0.80);
const vec3 LagoonSand = vec3(0.75, 0.65, 0.45);
const vec3 Turquoise = vec3(0.05, 0.30, 0.30);
const vec3 SkyTint = vec3(0.85, 0.97, 1.0);
// As in Water.frag: keeps the waves' lookups off the images' black border.
uniform float u_HalfTexel;

void main()
{
    vec2 place = clamp(screenPosition.xy / screenPosition.z, u_HalfTexel, 1.0 - u_HalfTexel);
    vec3 reflection = texture2D(ReflectionTex, place).rgb * SkyTint;
    vec3 deep = Turquoise + (DeepTint - DeepShare) * LagoonSand;
    gl_FragColor = vec4(mix(deep, reflection, reflectance), 1.0 - (1.0 - reflectance) * DeepShare);
}
