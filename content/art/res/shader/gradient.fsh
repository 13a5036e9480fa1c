// Shades outwards from u_center. The start colour holds for the first u_expand of u_radius.
varying vec2 v_texCoord;
varying vec4 v_color;
uniform sampler2D u_texture;
uniform vec4 u_startColor;
uniform vec4 u_endColor;
uniform vec2 u_center;
uniform float u_radius;
uniform float u_expand;

void main() {
    float way = distance(v_texCoord, u_center) / u_radius;
    vec4 shade = mix(u_startColor, u_endColor, clamp((way - u_expand) / (1.0 - u_expand), 0.0, 1.0));
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color * vec4(shade.rgb * shade.a, shade.a);
}
