// Adds the picture to itself: the highlight of icons and units.
varying vec2 v_texCoord;
varying vec4 v_color;
uniform sampler2D u_texture;

void main() {
    vec4 color = texture2D(u_texture, v_texCoord) * v_color;
    gl_FragColor = vec4(min(color.rgb * 2.0 + 0.1 * color.a, color.a), color.a);
}
