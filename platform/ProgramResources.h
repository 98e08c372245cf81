#pragma once
// The resources the program's own executable carries (read once, never written).
#include <string>
#include <vector>

#include "ResourceBundle.h"

const bundle::ResourceBundle& ProgramResources();
// Replaces what ProgramResources() returns (tests run without a stamped executable).
void UseProgramResources(bundle::ResourceBundle resources);

// A binary item of the program's own resources, valid until they are replaced. Throws
// EResNotFound ("Resource %s not found").
const std::vector<uint8_t>& FindResource(const std::string& name, const std::string& type);
