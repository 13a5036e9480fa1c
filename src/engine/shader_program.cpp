/*
 * Keeps a shader program's sources and uniforms, and shares programs by key. Setting a uniform
 * only records its value; destroying the program hands its name to the device.
 */
#include "engine/shader_program.h"

#include "engine/internal/cache.h"
#include "engine/internal/device.h"
#include "engine/internal/gpu_storage.h"

namespace engine {

ShaderProgram::ShaderProgram(std::string vertexSource, std::string fragmentSource)
    : storage_(new Storage{std::move(vertexSource), std::move(fragmentSource)}) {}

ShaderProgram::~ShaderProgram() {
    Device::releaseProgram(storage_->name);
}

// A later value for the same name replaces the earlier one.
void ShaderProgram::setUniform(const std::string& name, Uniform value) {
    storage_->uniforms[name] = std::move(value);
}

namespace ProgramCache {
namespace {

Cache<ShaderProgram> programs;

}

Ref<ShaderProgram> find(const std::string& key) {
    return findIn(programs, key);
}

void add(const std::string& key, Ref<ShaderProgram> program) {
    programs[key] = std::move(program);
}

void clear() {
    programs.clear();
}

}

}
