// A glow inside the shape's edge, u_radius pixels wide. u_threshold is its density and u_ctime its strength.
varying vec2 v_texCoord;
varying vec4 v_color;
uniform sampler2D u_texture;
uniform sampler2D u_sampler;
uniform vec2 u_texelSize;
uniform vec4 u_outlineColor;
uniform float u_radius;
uniform float u_threshold;
uniform float u_ctime;

const int kSamples = 8;
const float kTurn = 6.28319;

void main() {
    float open = 0.0;
    for (int i = 0; i < kSamples; ++i) {
        float angle = float(i) * kTurn / float(kSamples);
        open += 1.0 - texture2D(u_sampler, v_texCoord + vec2(cos(angle), sin(angle)) * u_radius * u_texelSize).a;
    }
    float glow = clamp(3.0 * u_threshold * open / float(kSamples), 0.0, 1.0) * clamp(u_ctime, 0.0, 1.0);
    vec4 color = texture2D(u_texture, v_texCoord) * v_color;
    gl_FragColor = vec4(mix(color.rgb, u_outlineColor.rgb * color.a, glow * u_outlineColor.a), color.a);
}
