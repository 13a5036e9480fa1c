// Tints red: the highlight of a friendly unit.
varying vec2 v_texCoord;
varying vec4 v_color;
uniform sampler2D u_texture;

void main() {
    vec4 color = texture2D(u_texture, v_texCoord) * v_color;
    gl_FragColor = vec4(min(color.rgb * vec3(2.0, 0.7, 0.7) + vec3(0.3, 0.0, 0.0) * color.a, color.a), color.a);
}
