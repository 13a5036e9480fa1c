// Brightens by lightness.
varying vec2 v_texCoord;
varying vec4 v_color;
uniform sampler2D u_texture;
uniform float lightness;

void main() {
    vec4 color = texture2D(u_texture, v_texCoord) * v_color;
    gl_FragColor = vec4(min(color.rgb + lightness * color.a, color.a), color.a);
}
