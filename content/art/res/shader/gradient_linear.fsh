// Shades from the texture's top to its bottom.
varying vec2 v_texCoord;
varying vec4 v_color;
uniform sampler2D u_texture;
uniform vec4 u_startColor;
uniform vec4 u_endColor;

void main() {
    vec4 shade = mix(u_startColor, u_endColor, v_texCoord.y);
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color * vec4(shade.rgb * shade.a, shade.a);
}
