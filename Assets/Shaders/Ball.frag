#version 120
// Steel: mostly the reflected sky, a little of the ball's own colour under the
// scene's light, and a sharp highlight of that light.

uniform samplerCube EnvironmentMap;

varying vec3 reflection;
varying vec3 eyeNormal;
varying vec3 eyePosition;

// How much of the surface is mirror rather than painted colour.
const float Mirror = 0.65;
const float Shininess = 48.0;

void main()
{
    vec3 normal = normalize(eyeNormal);
    // Light 0 is directional (w = 0): its position is the direction towards it, in eye space.
    vec3 toLight = normalize(gl_LightSource[0].position.xyz);
    vec3 toEye = normalize(-eyePosition);
    float diffuse = max(dot(normal, toLight), 0.0);
    float highlight = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), Shininess);

    vec3 painted = gl_Color.rgb * (gl_LightSource[0].ambient.rgb + diffuse * gl_LightSource[0].diffuse.rgb);
    vec3 sky = textureCube(EnvironmentMap, reflection).rgb;
    gl_FragColor = vec4(mix(painted, sky, Mirror) + highlight * gl_LightSource[0].diffuse.rgb, gl_Color.a);
}
