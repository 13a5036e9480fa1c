#pragma once

#include <memory>
#include <string>

#include "engine/node.h"

namespace engine {

/// Emits the particles that a property-list file describes, while it is in the running scene. They move with it.
class ParticleEmitter : public Node {
public:
    /// A missing or malformed file is an `Error`.
    explicit ParticleEmitter(const std::string& plistPath);
    ~ParticleEmitter() override;

    int getParticleCount() const;

protected:
    void setUp() override;
    void draw(Renderer& renderer) override;

private:
    class Swarm;

    std::unique_ptr<Swarm> swarm_;
};

}
