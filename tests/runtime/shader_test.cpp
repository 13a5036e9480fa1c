/*
 * Checks that Shader shares one program between sprites with equal uniforms, and which nodes of a
 * tree an effect reaches.
 */
#include "runtime/shader.h"

#include "driver/engine_fixture.h"
#include "engine/label.h"
#include "engine/shader_program.h"
#include "engine/sprite.h"

using namespace engine;

using ShaderTest = EngineFixture;

TEST_F(ShaderTest, EachSetOfUniformsHasOneProgram) {
    const auto programFor = [](double lightness) {
        const auto sprite = make<Sprite>();
        Shader::highlight(sprite, lightness);
        return sprite->getShader();
    };
    EXPECT_EQ(programFor(0.1), programFor(0.1));
    EXPECT_NE(programFor(0.1), programFor(0.4));
    EXPECT_EQ(programFor(0.1), ProgramCache::find("custom_highlight_lightness_2_0.1"));
}

TEST_F(ShaderTest, EffectsSpareLabelsAndSomeTakeSpritesOnly) {
    const auto panel = make<Node>();
    const auto icon = panel->add<Node>()->add<Sprite>();
    const auto label = panel->add<Label>("text");
    const auto badge = label->add<Sprite>();
    // Gives one mark for each node in the order panel, icon, label, badge, then recovers the tree
    // so that the next effect starts without shaders.
    const auto shaded = [&] {
        std::string marks;
        for (const Ref<Node>& node : std::vector<Ref<Node>>{panel, icon, label, badge}) {
            marks += node->getShader() ? 'x' : '.';
        }
        Shader::recover(panel);
        return marks;
    };

    Shader::gray(panel);
    // The icon is reached through a plain node, but a label is spared along with its children.
    EXPECT_EQ(shaded(), "xx..");
    // With false the effect stays on the given node.
    Shader::gray(panel, false);
    EXPECT_EQ(shaded(), "x...");
    Shader::blur(panel);
    EXPECT_EQ(shaded(), ".x..");
    Shader::gray(nullptr);
}
