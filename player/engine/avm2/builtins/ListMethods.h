#pragma once
// What Array and Vector share: index arguments counted from the end, joining, and the methods
// that call a function on each item (forEach, map, filter, some, every).
#include <vector>

#include "avm2/builtins/Builtins.h"

namespace swf::avm2 {

// An index argument as the list methods read it: negative counts from the end, clamped to
// [0, length]; `fallback` when it is undefined.
size_t relativeIndex(Machine& m, const Value& v, size_t length, double fallback);
// The items' texts between separators; null and undefined as empty texts.
String joinItems(Machine& m, const std::vector<Value>& items, const String& separator);

// What the iteration methods need of a kind of list: its items (throwing for another object),
// what a map result becomes before it is kept, and the list map and filter answer.
struct ListKind {
    std::vector<Value>& (*items)(Machine& m, const Value& list);
    Value (*mapped)(Machine& m, const Value& list, const Value& result);
    Value (*make)(Machine& m, const Value& list, std::vector<Value> items);
};

// forEach, map, filter, some and every on `cls`, each calling `callback(item, index, list)` with
// `thisArg` as this.
void addIterationMethods(Machine& m, ClassObject* cls, ListKind kind);

}  // namespace swf::avm2
