#version 120
// The ball as a polished steel sphere. The view direction reflected about the
// normal, turned from eye space into world directions by texture matrix 0 (the
// inverse of the camera's rotation), looks up the sky the ball reflects.

varying vec3 reflection;
varying vec3 eyeNormal;
varying vec3 eyePosition;

void main()
{
    vec4 eye = gl_ModelViewMatrix * gl_Vertex;
    eyePosition = eye.xyz;
    eyeNormal = normalize(gl_NormalMatrix * gl_Normal);
    reflection = (gl_TextureMatrix[0] * vec4(reflect(normalize(eye.xyz), eyeNormal), 0.0)).xyz;
    gl_FrontColor = gl_Color;
    gl_Position = ftransform();
}
