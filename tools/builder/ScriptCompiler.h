#pragma once
// Compiles a small script language into action lists, so tests can state what a movie runs as
// one line of script instead of a page of pushes. The language is a subset of the first script
// machine's own: statements `name = expr;`, `a.b = expr;`, `a[i] = expr;`, `expr;`,
// `return expr;`, `function f(a, b) { ... }`; expressions with numbers, 'strings', "strings",
// true, false, null, undefined, names, members, calls, `new`, {k: v} objects, [a, b] arrays,
// function (a) { ... } values and the operators + - * / % == != < > ! (usual precedence).
// `trace(x)` compiles to the Trace action. No control flow: tests keep their scripts straight.
//
//   builder::addDoAction(m, builder::compileScript("p = new flash.geom.Point(1, 2); trace(p);"));
#include <string_view>

#include "ActionAssembler.h"

namespace builder {

// Throws std::invalid_argument naming the offset of what it cannot read.
ActionAssembler compileScript(std::string_view source);

}  // namespace builder
