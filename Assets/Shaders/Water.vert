#version 120
// The water surface. Its vertices carry a position in the plane z = 0 and nothing
// else; everything the fragment shader needs comes from the position and the
// fixed-function matrices.

// Clip-space x and y mapped to [0, w], and w: divided per fragment, they give the
// fragment's place in the reflection and refraction images, which were rendered
// with this same view and projection.
varying vec3 screenPosition;
// World units on the water plane; the waves are laid out in them.
varying vec2 planePosition;
// Share of the reflection in the colour: more at grazing angles.
varying float reflectance;

// Reflectance looking straight down, and its growth towards the horizon. Well
// above real water's, so that the lagoon shows the oasis at the usual camera angles.
const float FacingReflectance = 0.2;
const float FresnelPower = 3.0;

void main()
{
    vec4 clipPosition = gl_ModelViewProjectionMatrix * gl_Vertex;
    gl_Position = clipPosition;
    screenPosition = vec3((clipPosition.xy + clipPosition.w) * 0.5, clipPosition.w);
    planePosition = gl_Vertex.xy;

    vec3 toEye = normalize(-(gl_ModelViewMatrix * gl_Vertex).xyz);
    vec3 up = normalize(gl_NormalMatrix * vec3(0.0, 0.0, 1.0));
    float facing = clamp(dot(toEye, up), 0.0, 1.0);
    reflectance = mix(FacingReflectance, 1.0, pow(1.0 - facing, FresnelPower));
}
