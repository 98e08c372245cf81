/*
 * Keeps one process-wide bundle, filled from the running executable on first use or beforehand by
 * UseProgramResources, and looks items up in it.
 */
#include "ProgramResources.h"

#include <optional>

#include "Exceptions.h"

namespace {
std::optional<bundle::ResourceBundle>& Loaded() {
    static std::optional<bundle::ResourceBundle> resources;
    return resources;
}
}  // namespace

const bundle::ResourceBundle& ProgramResources() {
    auto& resources = Loaded();
    if (!resources) resources = bundle::ResourceBundle::readFrom("/proc/self/exe");
    return *resources;
}

void UseProgramResources(bundle::ResourceBundle resources) {
    Loaded() = std::move(resources);
}

const std::vector<uint8_t>& FindResource(const std::string& name, const std::string& type) {
    // The key is type first, then name, the reverse of this function's parameters.
    const auto* bytes = ProgramResources().find({type, name});
    if (!bytes) throw EResNotFound("Resource " + name + " not found");
    return *bytes;
}
