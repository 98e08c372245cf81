#pragma once
// The state of one running action list or function body. Internal to the interpreter's files.
#include <memory>
#include <string>
#include <vector>

#include "avm1/Interpreter.h"

namespace swf::avm {

struct Interpreter::Activation {
    std::shared_ptr<const Code> code;
    std::span<const uint8_t> bytes;
    int version = 6;
    std::shared_ptr<const std::vector<std::string>> pool;
    std::vector<Value> ownRegisters;
    std::vector<Value>* registers = nullptr;
    // Objects searched for names: [0] is the timeline, then function activations and With
    // objects, innermost last.
    std::vector<ObjectPtr> scope;
    std::shared_ptr<Clip> target, originalTarget;
    Value self;
    ObjectPtr locals;  // the function activation's variables; null outside functions
    bool inFunction = false;
    Value returnValue;
    int withDepth = 0;
    int blockDepth = 0;
};

}  // namespace swf::avm
