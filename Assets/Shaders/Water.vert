#version 120
// The water surface. Its vertices carry a position in the plane z = 0 and nothing
// else; everything the fragment shader needs comes from the position, the wave
// time and the fixed-function matrices. The waves are evaluated here, per vertex:
// the grid is fine enough (some nine vertices per wavelength) for the fragments
// to interpolate them, and the fragment shader stays at two texture reads.
//
// Only the lagoon is drawn. Beyond its shores the ground stands above the water
// plane and hides the surface from every camera above it, yet a software
// rasteriser would still fill those pixels first: a third or more of the window.
// Vertices beyond the lagoon are pulled onto the edge of a box around it, so the
// quads out there collapse to nothing and those across the edge are cut at it;
// inside the box every quad is drawn as it was sent. The box is the lagoon of the
// generated oasis (|x| <= 10, -18 <= y <= 12) with a margin in which its shore has
// risen out of the water.

uniform float u_WaveTime;  // seconds; wraps at about 2000 pi

// Where the fragment finds its own place in the reflection and refraction
// images, which were rendered with this same view and projection: clip-space x
// and y mapped to [0, w], shifted by the waves, and w, for a projective lookup.
varying vec3 screenPosition;
// Share of the reflection in the colour: more at grazing angles.
varying float reflectance;

// Radians per world unit along x and y, one row per wave train.
const mat2 WaveNumbers = mat2(0.9, -1.4, 1.3, 0.7);
// Radians per second; whole thousandths, so the wrap of the wave time goes unseen.
const vec2 WaveSpeeds = vec2(1.1, 0.8);
const float RippleStrength = 0.006;  // texture units
// Reflectance looking straight down, and its growth towards the horizon. Well
// above real water's, so that the lagoon shows the oasis at the usual camera angles.
const float FacingReflectance = 0.2;
const float FresnelPower = 3.0;
const vec2 LagoonLow = vec2(-10.6, -18.6);  // world units
const vec2 LagoonHigh = vec2(10.6, 12.6);   // world units

void main()
{
    vec4 vertex = vec4(clamp(gl_Vertex.xy, LagoonLow, LagoonHigh), 0.0, 1.0);
    vec4 clipPosition = gl_ModelViewProjectionMatrix * vertex;
    gl_Position = clipPosition;

    vec2 phase = WaveNumbers * vertex.xy - WaveSpeeds * u_WaveTime;
    vec2 ripple = sin(phase) * RippleStrength;
    screenPosition = vec3((clipPosition.xy + clipPosition.w) * 0.5 + ripple * clipPosition.w, clipPosition.w);

    vec3 toEye = normalize(-(gl_ModelViewMatrix * vertex).xyz);
    vec3 up = normalize(gl_NormalMatrix * vec3(0.0, 0.0, 1.0));
    float facing = clamp(dot(toEye, up), 0.0, 1.0);
    reflectance = mix(FacingReflectance, 1.0, pow(1.0 - facing, FresnelPower));
}
