// A glow around the shape, u_radius pixels wide. u_threshold is its density and u_ctime its strength.
varying vec2 v_texCoord;
varying vec4 v_color;
uniform sampler2D u_texture;
uniform vec2 u_texelSize;
uniform vec4 u_outlineColor;
uniform float u_radius;
uniform float u_threshold;
uniform float u_ctime;

const int kSamples = 32;
const float kGoldenAngle = 2.39996;

void main() {
    float covered = 0.0;
    for (int i = 0; i < kSamples; ++i) {
        float angle = float(i) * kGoldenAngle;
        float reach = sqrt((float(i) + 0.5) / float(kSamples)) * u_radius;
        covered += texture2D(u_texture, v_texCoord + vec2(cos(angle), sin(angle)) * reach * u_texelSize).a;
    }
    float glow = clamp(3.0 * u_threshold * covered / float(kSamples), 0.0, 1.0) * clamp(u_ctime, 0.0, 1.0);
    vec4 color = texture2D(u_texture, v_texCoord) * v_color;
    gl_FragColor = color + vec4(u_outlineColor.rgb, 1.0) * u_outlineColor.a * glow * (v_color.a - color.a);
}
