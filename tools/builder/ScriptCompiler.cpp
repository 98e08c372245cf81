/*
 * Compiles a small ActionScript-like language into stack-machine actions. The source is first
 * split into a full token list, which a recursive-descent parser then walks with one shared
 * position. Each statement is parsed into expression trees and emitted at once into the assembler
 * passed in, so no tree outlives its statement. Function bodies get an assembler of their own and
 * are finished before the code that holds them is emitted. Syntax errors found by the parser throw
 * std::invalid_argument with the source offset.
 */
#include "ScriptCompiler.h"

#include <cctype>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace builder {

namespace {

// A default-made token is already the End token. A Number fills number, while names, strings and
// punctuation fill text; at is the source offset used in error messages.
struct Token {
    enum class Kind { Name, Number, String, Punct, End } kind = Kind::End;
    std::string text;
    double number = 0;
    size_t at = 0;
};

// Token texts are copies, so the source view need not outlive this call. The list finishes with
// one End token, even for empty source, and the parser relies on that to stay inside the list.
std::vector<Token> tokenize(std::string_view s) {
    std::vector<Token> out;
    size_t i = 0;
    while (true) {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        Token t;
        t.at = i;
        if (i >= s.size()) {
            out.push_back(t);
            return out;
        }
        const char c = s[i];
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '$') {
            size_t j = i;
            while (j < s.size() &&
                   (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '_' || s[j] == '$'))
                ++j;
            t.kind = Token::Kind::Name;
            t.text = std::string(s.substr(i, j - i));
            i = j;
        } else if (std::isdigit(static_cast<unsigned char>(c)) ||
                   (c == '.' && i + 1 < s.size() &&
                    std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
            size_t used = 0;
            t.kind = Token::Kind::Number;
            t.number = std::stod(std::string(s.substr(i)), &used);
            // stoul replaces both the value and the length: 0x1F gives 31 and moves on by 4
            // characters.
            if (s.substr(i, 2) == "0x") t.number = std::stoul(std::string(s.substr(i)), &used, 16);
            i += used;
        } else if (c == '\'' || c == '"') {
            size_t j = i + 1;
            while (j < s.size() && s[j] != c) {
                // The backslash is dropped and the next character is taken as it is, so an escaped
                // quote does not close the string.
                if (s[j] == '\\' && j + 1 < s.size()) ++j;
                t.text += s[j++];
            }
            if (j >= s.size())
                throw std::invalid_argument("unterminated string at " + std::to_string(i));
            t.kind = Token::Kind::String;
            i = j + 1;
        } else {
            t.kind = Token::Kind::Punct;
            // Only == and != are joined into one token. That keeps = apart from ==, which
            // statement() needs to recognise an assignment.
            const std::string_view two = s.substr(i, 2);
            t.text = two == "==" || two == "!=" ? std::string(two) : std::string(1, c);
            i += t.text.size();
        }
        out.push_back(std::move(t));
    }
}

struct Node;
using NodePtr = std::unique_ptr<Node>;

// One type serves every expression form, with fields used by kind: a Literal uses value, an Object
// keeps keys[i] for parts[i], and a Function holds its parameters in keys and its finished code in
// body. Each node owns its children.
struct Node {
    enum class Kind {
        Literal,
        Name,
        Member,
        Call,
        New,
        Binary,
        Not,
        Negate,
        Object,
        Array,
        Function
    };
    explicit Node(Kind k) : kind(k) {}
    Kind kind;
    PushValue value{};
    std::string text;               // a name, an operator, an object's keys joined below
    std::vector<NodePtr> parts;     // operands, object, callee then arguments, elements
    std::vector<std::string> keys;  // object keys, function parameters
    ActionAssembler body;           // a function's
};

class Compiler {
public:
    explicit Compiler(std::string_view source) : tokens_(tokenize(source)) {}

    ActionAssembler program(bool inFunction) {
        // The loop stops in front of a closing brace without consuming it, because block() expects
        // to find it there.
        ActionAssembler a;
        while (!at("}") && peek().kind != Token::Kind::End) statement(a);
        (void)inFunction;
        return a;
    }

private:
    // pos_ does not move past End, because a token is consumed only after it has been matched as
    // some other kind.
    const Token& peek() const { return tokens_[pos_]; }
    bool at(std::string_view punct) const {
        // The kind is checked too, so a string holding "(" is not taken for a parenthesis.
        return peek().kind == Token::Kind::Punct && peek().text == punct;
    }
    bool accept(std::string_view punct) {
        if (!at(punct)) return false;
        ++pos_;
        return true;
    }
    void expect(std::string_view punct) {
        if (!accept(punct))
            throw std::invalid_argument("expected '" + std::string(punct) + "' at " +
                                        std::to_string(peek().at));
    }
    std::string name() {
        if (peek().kind != Token::Kind::Name)
            throw std::invalid_argument("expected a name at " + std::to_string(peek().at));
        return tokens_[pos_++].text;
    }
    bool atWord(std::string_view w) const {
        return peek().kind == Token::Kind::Name && peek().text == w;
    }

    std::vector<std::string> params() {
        std::vector<std::string> out;
        expect("(");
        while (!accept(")")) {
            out.push_back(name());
            accept(",");
        }
        return out;
    }
    ActionAssembler block() {
        expect("{");
        ActionAssembler body = program(true);
        expect("}");
        return body;
    }

    void statement(ActionAssembler& a) {
        if (accept(";")) return;
        // A name must follow; otherwise the word starts a function expression, handled by
        // primary(). Looking one token ahead stays in range, as at least End comes after a name.
        if (atWord("function") && tokens_[pos_ + 1].kind == Token::Kind::Name) {
            ++pos_;
            const std::string n = name();
            const auto ps = params();
            a.defineFunction(n, ps, block());
            return;
        }
        if (atWord("return")) {
            ++pos_;
            emit(a, *expression());
            a.op(op::Return);
            accept(";");
            return;
        }
        // The word adds no code of its own: var x = 1 gives the same SetVariable action as x = 1.
        if (atWord("var")) ++pos_;
        // The target stays a tree until it is known whether = follows, because a store needs the
        // name, or the object and key, and not the loaded value. So x = 1 pushes "x", then 1, then
        // stores.
        NodePtr target = expression();
        if (accept("=")) {
            NodePtr value = expression();
            if (target->kind == Node::Kind::Name) {
                a.push(target->text);
                emit(a, *value);
                a.op(op::SetVariable);
            } else if (target->kind == Node::Kind::Member) {
                emit(a, *target->parts[0]);
                emit(a, *target->parts[1]);
                emit(a, *value);
                a.op(op::SetMember);
            } else {
                throw std::invalid_argument("cannot assign at " + std::to_string(peek().at));
            }
        } else if (target->kind == Node::Kind::Call && target->parts[0]->kind == Node::Kind::Name &&
                   target->parts[0]->text == "trace" && target->parts.size() == 2) {
            // Exactly one argument is required, as parts holds the callee and that argument. Trace
            // takes its value off the stack and leaves no result, so no Pop follows.
            emit(a, *target->parts[1]);
            a.op(op::Trace);
        } else {
            emit(a, *target);
            // The expression leaves one value that nobody uses; without the Pop the stack would
            // grow with each such statement.
            a.op(op::Pop);
        }
        accept(";");
    }

    // Precedence comes from the call chain, loosest first: comparison, additive, multiplicative,
    // unary, postfix, primary. A new operator level has to be put in at the right place in that
    // chain.
    NodePtr expression() { return comparison(); }

    NodePtr binary(NodePtr left, std::string opText, NodePtr right) {
        auto n = std::make_unique<Node>(Node::Kind::Binary);
        n->text = std::move(opText);
        n->parts.push_back(std::move(left));
        n->parts.push_back(std::move(right));
        return n;
    }
    NodePtr comparison() {
        NodePtr left = additive();
        while (at("==") || at("!=") || at("<") || at(">") || atWord("instanceof")) {
            const std::string o = tokens_[pos_++].text;
            left = binary(std::move(left), o, additive());
        }
        return left;
    }
    NodePtr additive() {
        NodePtr left = multiplicative();
        while (at("+") || at("-")) {
            const std::string o = tokens_[pos_++].text;
            // The result so far becomes the left operand, so 7 - 2 - 1 is read as (7 - 2) - 1 and
            // gives 4. The other two binary levels group the same way.
            left = binary(std::move(left), o, multiplicative());
        }
        return left;
    }
    NodePtr multiplicative() {
        NodePtr left = unary();
        while (at("*") || at("/") || at("%")) {
            const std::string o = tokens_[pos_++].text;
            left = binary(std::move(left), o, unary());
        }
        return left;
    }
    NodePtr unary() {
        if (accept("!")) {
            auto n = std::make_unique<Node>(Node::Kind::Not);
            n->parts.push_back(unary());
            return n;
        }
        if (accept("-")) {
            auto n = std::make_unique<Node>(Node::Kind::Negate);
            n->parts.push_back(unary());
            return n;
        }
        // Member access and calls bind tighter than the prefix operators, so -a.b negates the
        // member and not a.
        return postfix(primary());
    }
    std::vector<NodePtr> arguments() {
        std::vector<NodePtr> out;
        expect("(");
        while (!accept(")")) {
            out.push_back(expression());
            // The closing parenthesis is only looked at here and left for the loop test to
            // consume. Something like f(a b) throws.
            if (!accept(",") && !at(")"))
                throw std::invalid_argument("expected ',' or ')' at " + std::to_string(peek().at));
        }
        return out;
    }
    NodePtr member(NodePtr object, NodePtr key) {
        auto n = std::make_unique<Node>(Node::Kind::Member);
        n->parts.push_back(std::move(object));
        n->parts.push_back(std::move(key));
        return n;
    }
    static NodePtr literal(PushValue v) {
        auto n = std::make_unique<Node>(Node::Kind::Literal);
        n->value = std::move(v);
        return n;
    }
    NodePtr postfix(NodePtr n) {
        // Each suffix wraps everything read before it, so a.b(1).c is a member of the result of
        // calling a.b.
        while (true) {
            if (accept(".")) {
                // The name becomes a string literal, so a.b and a["b"] build the same tree. name()
                // gives words no special meaning, so a property may be called new or null.
                n = member(std::move(n), literal(name()));
            } else if (accept("[")) {
                n = member(std::move(n), expression());
                expect("]");
            } else if (at("(")) {
                auto call = std::make_unique<Node>(Node::Kind::Call);
                call->parts.push_back(std::move(n));
                for (auto& a : arguments()) call->parts.push_back(std::move(a));
                n = std::move(call);
            } else {
                return n;
            }
        }
    }
    NodePtr primary() {
        // The reference stays valid while pos_ moves, since the token list does not change after
        // construction.
        const Token& t = peek();
        if (t.kind == Token::Kind::Number) {
            ++pos_;
            const double v = t.number;
            // Whole numbers that fit 32 bits become integers: 5.0 turns into 5, while 0.5 and
            // 2147483648 stay doubles.
            if (v == std::trunc(v) && std::abs(v) < 2147483648.0)
                return literal(static_cast<int32_t>(v));
            return literal(v);
        }
        if (t.kind == Token::Kind::String) return ++pos_, literal(t.text);
        if (accept("(")) {
            NodePtr e = expression();
            expect(")");
            return e;
        }
        if (accept("{")) {
            auto n = std::make_unique<Node>(Node::Kind::Object);
            while (!accept("}")) {
                n->keys.push_back(peek().kind == Token::Kind::String ? tokens_[pos_++].text
                                                                     : name());
                expect(":");
                n->parts.push_back(expression());
                accept(",");
            }
            return n;
        }
        if (accept("[")) {
            auto n = std::make_unique<Node>(Node::Kind::Array);
            while (!accept("]")) {
                n->parts.push_back(expression());
                accept(",");
            }
            return n;
        }
        // Literal words are sorted out only here, after punctuation has been ruled out; a word not
        // matched below becomes a variable name.
        const std::string word = name();
        if (word == "true" || word == "false") return literal(word == "true");
        if (word == "null") return literal(NullValue{});
        if (word == "undefined") return literal(UndefinedValue{});
        if (word == "function") {
            auto n = std::make_unique<Node>(Node::Kind::Function);
            n->keys = params();
            n->body = block();
            return n;
        }
        if (word == "new") {
            NodePtr callee = std::make_unique<Node>(Node::Kind::Name);
            // The callee is a name with dotted members only, so the first parenthesis belongs to
            // new. In new a.B(1).c the object is created first and postfix() then reads c from it.
            // Without parentheses the argument list is empty.
            callee->text = name();
            while (accept(".")) callee = member(std::move(callee), literal(name()));
            auto n = std::make_unique<Node>(Node::Kind::New);
            n->parts.push_back(std::move(callee));
            if (at("("))
                for (auto& a : arguments()) n->parts.push_back(std::move(a));
            return n;
        }
        auto n = std::make_unique<Node>(Node::Kind::Name);
        n->text = word;
        return n;
    }

    // Pushes the arguments of a call (parts from `first` on) last first, then their count.
    void emitArguments(ActionAssembler& a, const Node& n, size_t first) {
        // For f(7, 8) this pushes 8, 7, then 2, so the first argument lies nearest the count, and
        // arguments are evaluated from right to left. With no arguments the loop does not run and
        // the count is 0.
        for (size_t i = n.parts.size(); i-- > first;) emit(a, *n.parts[i]);
        a.push(static_cast<int>(n.parts.size() - first));
    }

    // The code for a node is meant to leave one value on the stack; statement() and the operand
    // order in the cases below build on that.
    void emit(ActionAssembler& a, const Node& n) {
        switch (n.kind) {
            case Node::Kind::Literal:
                a.push(n.value);
                return;
            case Node::Kind::Name:
                a.push(n.text).op(op::GetVariable);
                return;
            case Node::Kind::Member:
                emit(a, *n.parts[0]);
                emit(a, *n.parts[1]);
                a.op(op::GetMember);
                return;
            case Node::Kind::Call: {
                // Arguments and count have to go first, because the call action takes the name,
                // and for a method also the object, from the top of the stack.
                emitArguments(a, n, 1);
                const Node& callee = *n.parts[0];
                if (callee.kind == Node::Kind::Member) {
                    emit(a, *callee.parts[0]);
                    emit(a, *callee.parts[1]);
                    a.op(op::CallMethod);
                } else if (callee.kind == Node::Kind::Name) {
                    a.push(callee.text).op(op::CallFunction);
                } else {
                    emit(a, callee);
                    // A computed callee such as f()() has no name. CallMethod with an undefined
                    // method name calls the object itself.
                    a.pushUndefined().op(op::CallMethod);
                }
                return;
            }
            case Node::Kind::New: {
                emitArguments(a, n, 1);
                const Node& callee = *n.parts[0];
                if (callee.kind == Node::Kind::Member) {
                    emit(a, *callee.parts[0]);
                    emit(a, *callee.parts[1]);
                    a.op(op::NewMethod);
                } else {
                    // primary() builds this callee as either a Name or a Member, so text is filled
                    // here.
                    a.push(callee.text).op(op::NewObject);
                }
                return;
            }
            case Node::Kind::Binary: {
                // The left operand is evaluated first and lies below the right one. An operator
                // accepted by the parser needs a line here too, or both operands would stay on the
                // stack with no action to combine them.
                emit(a, *n.parts[0]);
                emit(a, *n.parts[1]);
                const std::string& o = n.text;
                if (o == "+") a.op(op::Add2);
                if (o == "-") a.op(op::Subtract);
                if (o == "*") a.op(op::Multiply);
                if (o == "/") a.op(op::Divide);
                if (o == "%") a.op(op::Modulo);
                if (o == "==") a.op(op::Equals2);
                if (o == "!=") a.op(op::Equals2).op(op::Not);
                if (o == "<") a.op(op::Less2);
                if (o == ">") a.op(op::Greater);
                if (o == "instanceof") a.op(op::InstanceOf);
                return;
            }
            case Node::Kind::Not:
                emit(a, *n.parts[0]);
                a.op(op::Not);
                return;
            case Node::Kind::Negate:
                // Negation is compiled as 0 - x, so -5 pushes 0 and 5 and then subtracts. The zero
                // must be pushed first to be the left operand.
                a.push(0);
                emit(a, *n.parts[0]);
                a.op(op::Subtract);
                return;
            case Node::Kind::Object:
                // Each key goes right before its value, and the number of pairs comes last: {a: 1}
                // pushes "a", 1, then the count 1.
                for (size_t i = 0; i < n.parts.size(); ++i) {
                    a.push(n.keys[i]);
                    emit(a, *n.parts[i]);
                }
                a.push(static_cast<int>(n.parts.size())).op(op::InitObject);
                return;
            case Node::Kind::Array:
                // Elements go last first like arguments, starting at part 0 since there is no
                // callee; [] pushes just the count 0.
                emitArguments(a, n, 0);
                a.op(op::InitArray);
                return;
            case Node::Kind::Function:
                // The body was assembled by block() during parsing, so only the definition around
                // it is written here.
                a.defineFunction("", n.keys, n.body);
                return;
        }
    }

    std::vector<Token> tokens_;
    size_t pos_ = 0;
};

}  // namespace

ActionAssembler compileScript(std::string_view source) {
    // The whole source is tokenized in this constructor, so an unterminated string throws before
    // any statement is compiled.
    Compiler c(source);
    return c.program(false);
}

}  // namespace builder
