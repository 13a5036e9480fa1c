// Blurs over blurRadius steps of a texture that is resolution steps across, with sampleNum samples a side.
varying vec2 v_texCoord;
varying vec4 v_color;
uniform sampler2D u_texture;
uniform vec2 resolution;
uniform float blurRadius;
uniform float sampleNum;

const int kMostSamples = 16;

void main() {
    float count = clamp(floor(sampleNum), 1.0, float(kMostSamples));
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int row = 0; row < kMostSamples; ++row) {
        if (float(row) >= count) break;
        for (int column = 0; column < kMostSamples; ++column) {
            if (float(column) >= count) break;
            vec2 offset = (vec2(column, row) + 0.5) / count * 2.0 - 1.0;
            float weight = (1.0 - abs(offset.x)) * (1.0 - abs(offset.y));
            sum += texture2D(u_texture, v_texCoord + offset * blurRadius / resolution) * weight;
            total += weight;
        }
    }
    gl_FragColor = sum / total * v_color;
}
