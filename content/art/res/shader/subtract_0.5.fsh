// Darkens by half: a skill that is cooling down.
varying vec2 v_texCoord;
varying vec4 v_color;
uniform sampler2D u_texture;

void main() {
    vec4 color = texture2D(u_texture, v_texCoord) * v_color;
    gl_FragColor = vec4(color.rgb * 0.5, color.a);
}
