/*
 * Reads a style sheet, or an HTML page that holds one, and works out one RRGGBB code for each
 * scroll-bar part, with the values it could not read and those whose transparency it dropped.
 * ReadSheetColors drives it all: Parser pulls tokens from Lexer and fills a Sheet, EffectsOf turns
 * the kept declarations into Effects, and two Cascade objects, one for unscoped rules and one for
 * any rule, pick the winners. The whole text must be parsed before the first value is read, since
 * var() may name a custom property declared further down. The cascades and their candidates point
 * into the vector of readings, so that vector must stay unchanged while they are in use.
 */
#include "SheetColors.h"

#include <QByteArray>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// The text goes through a tokenizer that follows CSS Syntax Level 3 (its section 4), then
// through one streaming pass that keeps only the declarations that can give a scroll-bar
// colour, with what their selectors say (which parts, scoped or not). No token is kept:
// memory grows with those declarations only, and the pass never recurses, so neither the
// depth of braces nor the size of the text can exhaust the stack. The values kept are then
// read, var() resolved within a budget, and each part takes its colour from them.

namespace {

// --- Tokens -------------------------------------------------------------------------------

enum class T : std::uint8_t {
    Ident,
    Function,
    AtKeyword,
    Hash,
    String,
    // A string cut short by a raw line break; the break itself is left to be read as white space.
    BadString,
    Url,
    BadUrl,
    Delim,
    Number,
    Percentage,
    Dimension,
    Whitespace,
    // The HTML comment marks "<!--" and "-->", which Parser::Feed drops so that a sheet wrapped in
    // them reads as if they were not there.
    CDO,
    CDC,
    Colon,
    Semicolon,
    Comma,
    LBracket,
    RBracket,
    LParen,
    RParen,
    LBrace,
    RBrace,
    End,
};

// A token holds positions in the lexer's source and no text of its own, so it means something only
// together with the Lexer that made it.
struct Token {
    T type = T::End;
    qsizetype start = 0, end = 0; // the whole token
    // For "12px" starting at 0 the number is [0, 2) and the unit [2, 4). A hash leaves out its
    // "#", an at-keyword its "@" and a string its quotes. Tokens without a name leave both at 0.
    qsizetype from = 0, to = 0;   // its name, value or unit
    qsizetype numberEnd = 0;      // numeric tokens: the number is [start, numberEnd)
    // Lets NameIs compare the source in place when it is false; a name with escapes has to be
    // decoded by Value first.
    bool escaped = false;         // the name or value holds escapes
    char16_t delim = 0;
};

bool IsDigit(char16_t c) {
    return c >= '0' && c <= '9';
}
// Or-ing 0x20 folds an upper-case ASCII letter to lower case: 'F' (0x46) becomes 'f' (0x66).
bool IsHex(char16_t c) {
    return IsDigit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f');
}
// Expects a character that IsHex has accepted: 'B' folds to 'b' and gives 11.
int HexValue(char16_t c) {
    return IsDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
}
// Three characters are enough because At() has already turned the other line ends into a line
// feed.
bool IsWs(char16_t c) {
    return c == '\n' || c == '\t' || c == ' ';
}
// Everything from 0x80 up counts as a name character, so both halves of a surrogate pair pass and
// a character outside the basic plane needs no special case.
bool IsNameStart(char16_t c) {
    return ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c == '_' || c >= 0x80;
}
bool IsName(char16_t c) {
    return IsNameStart(c) || IsDigit(c) || c == '-';
}
// The range includes 0, which At() also gives for the end of the text, so Url tests for the end
// before it asks this.
bool IsNonPrintable(char16_t c) {
    return c <= 0x08 || c == 0x0B || (c >= 0x0E && c <= 0x1F) || c == 0x7F;
}

// Splits text into CSS tokens. Comments are skipped. The preprocessing of the input
// happens as characters are read: CR, FF (and the line and paragraph separators a text
// widget's selection ends lines with) read as LF, NUL as U+FFFD; 0 stands for the end.
class Lexer {
public:
    // Keeps a view, not a copy: the text must outlive the lexer.
    explicit Lexer(QStringView s) : s_(s) {}

    // At the end of the text this gives an End token and does not move, so calling it again gives
    // End again.
    Token Next();
    // Pos and Seek let Parser::Tag leave the tokens, read an HTML tag character by character from
    // just after its "<", and resume wherever CSS begins again.
    qsizetype Pos() const { return p_; }
    void Seek(qsizetype p) { p_ = p; }
    QStringView Source() const { return s_; }
    // A token's name or value as CSS reads it, escapes resolved.
    QString Value(const Token& t) const;
    // Whether a token's name equals an ASCII lower-case word, in any letter case.
    bool NameIs(const Token& t, QLatin1StringView word) const;

private:
    // Looking ahead past the end is allowed and gives 0, so the callers test the next characters
    // without checking the size. The index must not be negative.
    char16_t At(qsizetype i) const {
        if (i >= s_.size())
            return 0;
        const char16_t c = s_[i].unicode();
        if (c == '\r' || c == '\f' || c == 0x2028 || c == 0x2029)
            return '\n';
        // A NUL in the text becomes U+FFFD, which leaves 0 free to mean the end and nothing else.
        return c == 0 ? char16_t(0xFFFD) : c;
    }
    // A backslash as the last character counts as a valid escape, because the 0 after it is not a
    // line feed; SkipEscape then stops at the end.
    bool ValidEscape(qsizetype i) const { return At(i) == '\\' && At(i + 1) != '\n'; }
    bool StartsIdent(qsizetype i) const;
    bool StartsNumber(qsizetype i) const;
    qsizetype SkipEscape(qsizetype i) const; // i after the backslash
    qsizetype SkipName(qsizetype i, bool& escaped) const;
    void Numeric(Token& t);
    void IdentLike(Token& t);
    void Url(Token& t);
    void BadUrlRemnants();
    void String(Token& t, char16_t quote);

    QStringView s_;
    qsizetype p_ = 0;
};

// Looks at three characters at most: "-x", "--" and "-\41" start a name, "-5" does not.
bool Lexer::StartsIdent(qsizetype i) const {
    const char16_t c = At(i);
    if (c == '-')
        return IsNameStart(At(i + 1)) || At(i + 1) == '-' || ValidEscape(i + 1);
    if (IsNameStart(c))
        return true;
    return c == '\\' && ValidEscape(i);
}

// A sign or a dot needs a digit behind it: "+.5" starts a number, "+." and "." do not.
bool Lexer::StartsNumber(qsizetype i) const {
    const char16_t c = At(i);
    if (c == '+' || c == '-')
        return IsDigit(At(i + 1)) || (At(i + 1) == '.' && IsDigit(At(i + 2)));
    if (c == '.')
        return IsDigit(At(i + 1));
    return IsDigit(c);
}

// A hexadecimal escape takes up to six digits and one white-space character that ends it, so in
// "\41 B" the space belongs to the escape and the name goes on with B. Any other escaped character
// is one unit. At the end of the text nothing is taken, which keeps the position within the
// source.
qsizetype Lexer::SkipEscape(qsizetype i) const {
    if (IsHex(At(i))) {
        for (int n = 0; n < 6 && IsHex(At(i)); ++n)
            ++i;
        if (IsWs(At(i)))
            ++i;
        return i;
    }
    return At(i) == 0 ? i : i + 1;
}

// Sets the flag when it meets an escape and does not clear it, so the caller must pass one that
// starts out false, as a new Token's does.
qsizetype Lexer::SkipName(qsizetype i, bool& escaped) const {
    for (;;) {
        if (IsName(At(i))) {
            ++i;
        } else if (ValidEscape(i)) {
            escaped = true;
            i = SkipEscape(i + 1);
        } else {
            return i;
        }
    }
}

Token Lexer::Next() {
    while (At(p_) == '/' && At(p_ + 1) == '*') {
        const qsizetype close = s_.indexOf(u"*/", p_ + 2);
        p_ = close < 0 ? s_.size() : close + 2;
    }
    Token t;
    t.start = p_;
    const char16_t c = At(p_);
    auto single = [&](T type) {
        t.type = type;
        ++p_;
    };
    switch (c) {
    // The position stays where it is, so the end is reported for as long as it is asked for.
    case 0:
        t.type = T::End;
        break;
    case '\n':
    case '\t':
    case ' ':
        while (IsWs(At(p_)))
            ++p_;
        t.type = T::Whitespace;
        break;
    case '"':
    case '\'':
        String(t, c);
        break;
    case '#':
        // A name character is enough here, it need not be one that can start a name: that is what
        // makes "#000" a hash and not a delimiter followed by a number.
        if (IsName(At(p_ + 1)) || ValidEscape(p_ + 1)) {
            t.type = T::Hash;
            t.from = p_ + 1;
            p_ = SkipName(p_ + 1, t.escaped);
            t.to = p_;
        } else {
            single(T::Delim);
        }
        break;
    case '(':
        single(T::LParen);
        break;
    case ')':
        single(T::RParen);
        break;
    case ',':
        single(T::Comma);
        break;
    case ':':
        single(T::Colon);
        break;
    case ';':
        single(T::Semicolon);
        break;
    case '[':
        single(T::LBracket);
        break;
    case ']':
        single(T::RBracket);
        break;
    case '{':
        single(T::LBrace);
        break;
    case '}':
        single(T::RBrace);
        break;
    case '+':
    case '.':
        if (StartsNumber(p_))
            Numeric(t);
        else
            single(T::Delim);
        break;
    case '-':
        // The order of the tests matters. A number goes first, so "-5px" is a dimension; "-->"
        // goes before names, because its two hyphens would also pass StartsIdent.
        if (StartsNumber(p_)) {
            Numeric(t);
        } else if (At(p_ + 1) == '-' && At(p_ + 2) == '>') {
            t.type = T::CDC;
            p_ += 3;
        } else if (StartsIdent(p_)) {
            IdentLike(t);
        } else {
            single(T::Delim);
        }
        break;
    case '<':
        if (At(p_ + 1) == '!' && At(p_ + 2) == '-' && At(p_ + 3) == '-') {
            t.type = T::CDO;
            p_ += 4;
        } else {
            single(T::Delim);
        }
        break;
    case '@':
        if (StartsIdent(p_ + 1)) {
            t.type = T::AtKeyword;
            t.from = p_ + 1;
            p_ = SkipName(p_ + 1, t.escaped);
            t.to = p_;
        } else {
            single(T::Delim);
        }
        break;
    case '\\':
        if (ValidEscape(p_))
            IdentLike(t);
        else
            single(T::Delim);
        break;
    default:
        if (IsDigit(c))
            Numeric(t);
        else if (IsNameStart(c))
            IdentLike(t);
        else
            single(T::Delim);
        break;
    }
    // Parser tells "<", "!", "." and the like apart by this character; for the other types it
    // stays 0.
    if (t.type == T::Delim)
        t.delim = c;
    t.end = p_;
    return t;
}

// Called only where a number is known to start, so there is no failure to report. It takes the
// number, then decides between dimension, percentage and plain number by what follows.
void Lexer::Numeric(Token& t) {
    if (At(p_) == '+' || At(p_) == '-')
        ++p_;
    while (IsDigit(At(p_)))
        ++p_;
    // The dot belongs to the number only when a digit follows: "1.5" is one token, while "1." is
    // the number 1 and a delimiter.
    if (At(p_) == '.' && IsDigit(At(p_ + 1))) {
        p_ += 2;
        while (IsDigit(At(p_)))
            ++p_;
    }
    // An "e" is an exponent only when digits follow, with or without a sign. So "1e3" is a number
    // and "1em" keeps its unit.
    if ((At(p_) | 0x20) == 'e' &&
        (IsDigit(At(p_ + 1)) ||
         ((At(p_ + 1) == '+' || At(p_ + 1) == '-') && IsDigit(At(p_ + 2))))) {
        p_ += 2;
        while (IsDigit(At(p_)))
            ++p_;
    }
    // Marked before the unit or "%" is taken, so that Tokenize can convert exactly these
    // characters.
    t.numberEnd = p_;
    if (StartsIdent(p_)) {
        t.type = T::Dimension;
        t.from = p_;
        p_ = SkipName(p_, t.escaped);
        t.to = p_;
    } else if (At(p_) == '%') {
        t.type = T::Percentage;
        ++p_;
    } else {
        t.type = T::Number;
    }
}

// Reads a name and looks at the character right behind it: no "(" makes it an identifier, and a
// "(" makes it a function whose arguments follow as tokens of their own. Only url( is different,
// since an unquoted address is read whole as one token.
void Lexer::IdentLike(Token& t) {
    t.from = p_;
    p_ = SkipName(p_, t.escaped);
    t.to = p_;
    if (At(p_) != '(') {
        t.type = T::Ident;
        return;
    }
    ++p_;
    t.type = T::Function;
    if (!NameIs(t, QLatin1StringView("url")))
        return;
    // Leaves at most one blank before the argument, so the two characters read next are enough to
    // see whether a quote follows.
    while (IsWs(At(p_)) && IsWs(At(p_ + 1)))
        ++p_;
    const char16_t c = At(p_), c2 = At(p_ + 1);
    // A quoted address stays a function followed by a string; UrlOf puts the two forms together
    // again.
    if (c == '"' || c == '\'' || (IsWs(c) && (c2 == '"' || c2 == '\'')))
        return;
    Url(t);
}

void Lexer::Url(Token& t) {
    t.type = T::Url;
    // The name "url" may itself have been written with escapes; from here on the flag is about the
    // address.
    t.escaped = false;
    while (IsWs(At(p_)))
        ++p_;
    t.from = t.to = p_;
    for (;;) {
        const char16_t c = At(p_);
        if (c == ')') {
            t.to = p_++;
            return;
        }
        // An address cut off by the end of the text is still accepted as a URL.
        if (c == 0) {
            t.to = p_;
            return;
        }
        // White space may come after the address but not within it: anything other than ")" or the
        // end behind it makes the URL a bad one.
        if (IsWs(c)) {
            t.to = p_;
            while (IsWs(At(p_)))
                ++p_;
            if (At(p_) == ')')
                ++p_;
            else if (At(p_) != 0) {
                t.type = T::BadUrl;
                BadUrlRemnants();
            }
            return;
        }
        if (c == '"' || c == '\'' || c == '(' || IsNonPrintable(c) ||
            (c == '\\' && !ValidEscape(p_))) {
            t.type = T::BadUrl;
            BadUrlRemnants();
            return;
        }
        if (c == '\\') {
            t.escaped = true;
            p_ = SkipEscape(p_ + 1);
        } else {
            ++p_;
        }
    }
}

// Skips to the ")" that ends a broken URL, passing semicolons and braces on the way. An escaped
// ")" is stepped over as part of its escape and does not end it.
void Lexer::BadUrlRemnants() {
    for (;;) {
        const char16_t c = At(p_);
        if (c == 0)
            return;
        if (c == ')') {
            ++p_;
            return;
        }
        p_ = ValidEscape(p_) ? SkipEscape(p_ + 1) : p_ + 1;
    }
}

void Lexer::String(Token& t, char16_t quote) {
    t.type = T::String;
    t.from = ++p_;
    for (;;) {
        const char16_t c = At(p_);
        // A string still open at the end of the text counts as closed there; the quote is stepped
        // over only if there is one.
        if (c == quote || c == 0) {
            t.to = p_;
            if (c)
                ++p_;
            return;
        }
        // The line break is not taken, so the next token starts with it and only this one string
        // is spoiled.
        if (c == '\n') {
            t.type = T::BadString;
            t.to = p_;
            return;
        }
        if (c == '\\') {
            t.escaped = true;
            if (At(p_ + 1) == 0)
                ++p_;
            else if (At(p_ + 1) == '\n')
                p_ += 2;
            else
                p_ = SkipEscape(p_ + 1);
        } else {
            ++p_;
        }
    }
}

// Walks the same escapes as SkipEscape, this time producing characters, and keeps to the token's
// own range, so an escape at its edge cannot draw in what follows the token.
QString Lexer::Value(const Token& t) const {
    QString out;
    // The result is never longer than the source: even a character that takes two units needs a
    // backslash and at least five digits to write.
    out.reserve(t.to - t.from);
    for (qsizetype i = t.from; i < t.to;) {
        const char16_t c = At(i);
        if (c != '\\') {
            out += QChar(c);
            ++i;
            continue;
        }
        const char16_t next = At(i + 1);
        if (next == '\n') { // an escaped line break inside a string is no character
            i += 2;
            continue;
        }
        if (next == 0 || i + 1 >= t.to) {
            ++i;
            continue;
        }
        if (IsHex(next)) {
            char32_t code = 0;
            qsizetype j = i + 1;
            // Six digits fit in 24 bits, so the code cannot overflow before its range is checked:
            // "\41" gives 4 * 16 + 1 = 65, the letter A.
            for (int n = 0; n < 6 && j < t.to && IsHex(At(j)); ++n, ++j)
                code = code * 16 + char32_t(HexValue(At(j)));
            if (j < t.to && IsWs(At(j)))
                ++j;
            // Zero, lone surrogates and codes above the last Unicode character become the
            // replacement character.
            if (code == 0 || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
                code = 0xFFFD;
            out += QString::fromUcs4(&code, 1);
            i = j;
        } else {
            out += QChar(next);
            i += 2;
        }
    }
    return out;
}

// The usual name is compared where it stands in the source, without making a string. The word must
// be plain ASCII.
bool Lexer::NameIs(const Token& t, QLatin1StringView word) const {
    if (t.escaped)
        return Value(t).compare(word, Qt::CaseInsensitive) == 0;
    return s_.mid(t.from, t.to - t.from).compare(word, Qt::CaseInsensitive) == 0;
}

// --- What a declaration's selector reaches -------------------------------------------------

// The elements a declaration can style: the element itself (the classic properties and
// scrollbar-color) and the ::-webkit-scrollbar parts.
enum Target : std::uint8_t { Element, Bar, Thumb, Button, Track, Piece, TargetCount, NoTarget };

// For each target, one bit when an unscoped rule reaches it and one when any rule does
// (states excluded from both).
using Reach = std::uint16_t;
// The low byte holds the unscoped bits and the high byte the others. Thumb is 2, so its bits are
// 0x0004 and 0x0400. NoTarget is not a target to be given a bit, and callers test for it first.
constexpr Reach UnscopedBit(int target) {
    return Reach(1u << target);
}
constexpr Reach AnyBit(int target) {
    return Reach(1u << (target + 8));
}

Target PartNamed(QStringView name) {
    static const struct {
        QLatin1StringView name;
        Target target;
    } parts[] = {
        {QLatin1StringView("-webkit-scrollbar"), Bar},
        {QLatin1StringView("-webkit-scrollbar-thumb"), Thumb},
        {QLatin1StringView("-webkit-scrollbar-button"), Button},
        {QLatin1StringView("-webkit-scrollbar-track"), Track},
        {QLatin1StringView("-webkit-scrollbar-track-piece"), Piece},
    };
    // A pseudo-element that is not in the list, such as ::before, gives NoTarget, and the
    // declarations of its rule then reach nothing through that selector.
    for (const auto& part : parts)
        if (name.compare(part.name, Qt::CaseInsensitive) == 0)
            return part.target;
    return NoTarget;
}

// A declaration kept for reading: its property, its value as written, its place in the
// text (important ones above all plain ones) and the targets its rule reaches.
struct Declaration {
    QString name; // lower case
    // Without "!important", which lives on in the key only.
    QString value;
    // The running number of the declaration, with ImportantKey added when it is important. The
    // cascade compares keys and nothing else.
    std::uint64_t key = 0;
    Reach reach = 0;
};

// Far above any running number, so one comparison of keys settles both importance and order.
// Masking the bit off gives the place in the text back, as AddValues does.
constexpr std::uint64_t ImportantKey = std::uint64_t(1) << 62;

// Declared ahead because Parser::EndItem asks it which declarations to keep. The second argument
// tells whether the property belongs to the element or to the scroll-bar parts.
bool IsColourProperty(const QString& name, bool& forElement);

struct Sheet {
    std::vector<Declaration> declarations;
    QHash<QString, QString> customs; // custom properties, the last declaration of each
    // Counts the declarations of style attributes too, since the parser of an attribute shares
    // this sheet; so order holds across the whole page.
    std::uint64_t sequence = 0;
};

// One streaming pass over the tokens. Blocks are a stack of contexts, each knowing what
// its declarations reach and the kinds (scoped or not, state or not) of its selectors for
// the rules nested in it; past MaxDepth a block is skipped by counting braces. HTML is
// read as far as it matters: a tag ends what came before it, <style> and </style> go back
// to the top level, a style attribute is read as a declaration list, and the text between
// tags (a script's included) is passed over, except in a style element.
class Parser {
public:
    // The text must outlive the parser, and the sheet is added to, not cleared. With attribute
    // set, "<" is never taken for a tag.
    Parser(QStringView text, Sheet& sheet, bool attribute)
        : lex_(text), sheet_(sheet), attribute_(attribute) {
        // This bottom context is never popped, so stack_.back() can be used anywhere.
        stack_.push_back(Root());
    }
    void Run();

private:
    static constexpr std::size_t MaxDepth = 64;
    struct Context {
        Reach reach;
        // A plain selector is bit 0, a state bit 1, a scoped one bit 2 and a scoped state bit 3. A
        // list such as "a, .b" sets two of them: 1 | 4 = 5.
        std::uint8_t kinds; // bit (scoped * 2 + state) for each kind of selector
    };
    // Declarations outside any rule count as styling the element unscoped, which is what a bare
    // list of declarations or a style attribute needs. Kind 1 lets top-level rules start as
    // neither scoped nor a state.
    static Context Root() { return {Reach(UnscopedBit(Element) | AnyBit(Element)), 1}; }

    // A guess that later tokens may correct: "a:hover" looks like a declaration from its colon on,
    // and only the "{" shows that it was a selector. That is why ScanSelector runs on declarations
    // as well.
    enum class Item { Empty, Name, Declaration, AtRule, Other };

    void Feed(const Token& t);
    void Significant(const Token& t);
    void ScanSelector(const Token& t);
    void EndComplexSelector();
    void EndItem();
    void OpenBlock();
    void ResetItem();
    bool Tag();

    Lexer lex_;
    Sheet& sheet_;
    bool attribute_;
    std::vector<Context> stack_;
    // How many braces are open in a block being skipped; 0 means that the tokens are being read.
    std::uint64_t skip_ = 0;

    // The item (declaration, rule prelude or at-rule) being read.
    Item item_ = Item::Empty;
    Token name_;
    // Positions in the source; bangStart_ is -1 while no "!" is waiting for its "important".
    qsizetype valueStart_ = 0, valueEnd_ = 0, bangStart_ = -1;
    bool important_ = false;
    // The closing bracket expected for each one open, innermost last. While it is not empty,
    // semicolons and braces belong to the item and do not end it.
    std::vector<char16_t> closers_; // brackets open inside the item
    bool groupRule_ = false;
    // The selector being scanned: the complex selector's kind and part, what the whole
    // list reaches, and the kinds it gives nested rules.
    bool scoped_ = false, state_ = false, dot_ = false;
    // Colons directly before the current token: one announces a pseudo-class, two a
    // pseudo-element.
    int colons_ = 0;
    Target part_ = Element;
    Reach listReach_ = 0;
    std::uint8_t listKinds_ = 0;
};

void Parser::Run() {
    for (Token t = lex_.Next(); t.type != T::End; t = lex_.Next())
        Feed(t);
    // The last declaration needs no semicolon or closing brace, so a lone "scrollbar-face-color:
    // red" is kept. Inside a skipped block no item is open.
    if (skip_ == 0)
        EndItem();
}

// The name and value positions are left as they are, because they are written again before
// anything reads them.
void Parser::ResetItem() {
    item_ = Item::Empty;
    closers_.clear();
    bangStart_ = -1;
    important_ = false;
    groupRule_ = false;
    scoped_ = state_ = dot_ = false;
    colons_ = 0;
    part_ = Element;
    listReach_ = 0;
    listKinds_ = 0;
}

void Parser::Feed(const Token& t) {
    // Comes before the test for skipping, because a <style> or </style> tag has to end a skipped
    // block too.
    if (t.type == T::Delim && t.delim == '<' && !attribute_ && Tag())
        return;
    if (skip_ > 0) {
        if (t.type == T::LBrace)
            ++skip_;
        else if (t.type == T::RBrace)
            --skip_;
        return;
    }
    if (t.type == T::CDO || t.type == T::CDC)
        return;
    if (t.type == T::Whitespace) {
        // White space separates a dot or colon from what follows, so in "a: hover" the word is a
        // value and not a pseudo-class.
        dot_ = false;
        colons_ = 0;
        return;
    }
    if (!closers_.empty()) {
        const char16_t close = t.type == T::RParen     ? ')'
                               : t.type == T::RBracket ? ']'
                               : t.type == T::RBrace   ? '}'
                                                       : 0;
        // Only the bracket that is expected closes anything; a closer of another kind is passed on
        // as an ordinary token. The stack is popped before Significant runs, so the closing
        // bracket itself counts as standing outside and the value's end moves past it.
        if (close && close == closers_.back())
            closers_.pop_back();
        else if (t.type == T::LParen || t.type == T::Function)
            closers_.push_back(')');
        else if (t.type == T::LBracket)
            closers_.push_back(']');
        else if (t.type == T::LBrace)
            closers_.push_back('}');
        Significant(t);
        return;
    }
    switch (t.type) {
    case T::Semicolon:
        EndItem();
        return;
    case T::LBrace:
        if (item_ == Item::Declaration && lex_.Source()
                                              .mid(name_.from, name_.to - name_.from)
                                              .startsWith(QLatin1StringView("--"))) {
            closers_.push_back('}'); // a custom property's value may hold a block
            Significant(t);
            return;
        }
        OpenBlock();
        return;
    case T::RBrace:
        // The item must end before the context is popped, because its declaration reaches what
        // this block's selectors reach.
        EndItem();
        // A stray "}" at the top level ends the item but leaves the root context in place.
        if (stack_.size() > 1)
            stack_.pop_back();
        return;
    case T::LParen:
    case T::Function:
        // Handled before the bracket is pushed, so that ScanSelector still sees the function
        // itself outside brackets; otherwise "::part(" would not be recognised as a
        // pseudo-element.
        Significant(t);
        closers_.push_back(')');
        return;
    case T::LBracket:
        Significant(t);
        closers_.push_back(']');
        return;
    default:
        Significant(t);
        return;
    }
}

// A token of the item other than white space, at any depth.
void Parser::Significant(const Token& t) {
    // Feed has already brought the bracket stack up to date, so this tells whether the token
    // stands directly in the item.
    const bool top = closers_.empty();
    switch (item_) {
    case Item::Empty:
        if (t.type == T::Ident) {
            item_ = Item::Name;
            name_ = t;
        } else if (t.type == T::AtKeyword) {
            // A group rule only wraps other rules, so OpenBlock lets its block go on with the
            // parent's context; the blocks of other at-rules, such as @font-face, are skipped.
            item_ = Item::AtRule;
            static const char* const groups[] = {"media",     "supports",      "layer",
                                                 "container", "document",      "-moz-document",
                                                 "scope",     "starting-style"};
            for (const char* group : groups)
                groupRule_ = groupRule_ || lex_.NameIs(t, QLatin1StringView(group));
        } else {
            // What starts with neither a name nor an at-keyword, such as ".x" or "*", can still be
            // a selector but is never read as a declaration.
            item_ = Item::Other;
        }
        break;
    case Item::Name:
        if (t.type == T::Colon && closers_.empty()) {
            item_ = Item::Declaration;
            // The value is empty until a token extends it.
            valueStart_ = valueEnd_ = t.end;
        } else {
            item_ = Item::Other;
        }
        break;
    case Item::Declaration:
        // A further token after "!important" makes those words part of the value again, so
        // important_ stays true only when they end the item.
        if (important_)
            important_ = false, bangStart_ = -1;
        if (top && t.type == T::Delim && t.delim == '!') {
            // The value's end is not moved yet. If "important" follows, the value stops before the
            // "!"; if anything else does, the last branch takes the "!" in with it.
            bangStart_ = t.start;
        } else if (bangStart_ >= 0 && t.type == T::Ident &&
                   lex_.NameIs(t, QLatin1StringView("important"))) {
            important_ = true;
            break; // the value ends before the "!"
        } else {
            bangStart_ = -1;
            valueEnd_ = t.end;
        }
        break;
    default:
        break;
    }
    // What comes before the block of an at-rule, such as a media query, is no selector, and its
    // colons and brackets must not be read as one.
    if (item_ != Item::AtRule)
        ScanSelector(t);
}

// Reads the selector as it goes, whatever the item turns out to be: a class (.x), an id
// (#x) or an attribute ([x]) anywhere scopes it, :hover, :active and :window-inactive
// anywhere make it a state, and its last pseudo-element outside brackets names the part.
void Parser::ScanSelector(const Token& t) {
    // Commas and pseudo-elements count only here, outside brackets, while classes, ids and states
    // inside brackets still affect the selector: ":is(.a, .b)" is one scoped selector, not two.
    const bool outside = closers_.empty();
    switch (t.type) {
    case T::Comma:
        if (outside)
            EndComplexSelector();
        break;
    case T::Delim:
        // Returns before the reset below, so the dot is remembered for the next token alone: ".x"
        // scopes the selector, ". x" does not.
        if (t.delim == '.') {
            dot_ = true;
            colons_ = 0;
            return;
        }
        break;
    case T::Hash:
    case T::LBracket:
        scoped_ = true;
        break;
    case T::Colon:
        ++colons_;
        dot_ = false;
        return;
    case T::Ident:
        if (dot_) {
            scoped_ = true;
        } else if (colons_ == 1) {
            state_ = state_ || lex_.NameIs(t, QLatin1StringView("hover")) ||
                     lex_.NameIs(t, QLatin1StringView("active")) ||
                     lex_.NameIs(t, QLatin1StringView("window-inactive"));
        } else if (colons_ == 2 && outside) {
            // For ".box::-webkit-scrollbar-thumb:hover" the class sets scoped_, this sets the part
            // to Thumb and the single colon then sets state_, so in the end the selector reaches
            // nothing. A later pseudo-element replaces an earlier one.
            part_ = t.escaped ? PartNamed(lex_.Value(t))
                              : PartNamed(lex_.Source().mid(t.from, t.to - t.from));
        }
        break;
    case T::Function:
        if (colons_ == 2 && outside)
            part_ = NoTarget; // ::part(), ::slotted(), ...
        break;
    default:
        break;
    }
    dot_ = false;
    colons_ = 0;
}

// Combines the selector just read with each kind its enclosing rule has, then clears the
// selector's flags for the next one in the list. listReach_ and listKinds_ collect over the whole
// list, so "a, .b" reaches whatever either of them reaches. Under a scoped parent a plain nested
// selector is scoped as well.
void Parser::EndComplexSelector() {
    const Context& parent = stack_.back();
    for (int kind = 0; kind < 4; ++kind) {
        if (!(parent.kinds & (1u << kind)))
            continue;
        const bool scoped = (kind & 2) || scoped_;
        const bool state = (kind & 1) || state_;
        // Kind is the bit's index, scoped * 2 + state: a ".x" in a plain rule gives index 2 and
        // sets the value 4.
        listKinds_ |= std::uint8_t(1u << ((scoped ? 2 : 0) + (state ? 1 : 0)));
        // A hover or active colour is not what the bar shows at rest, so states add no reach.
        // Their kind is still recorded above, so that rules nested in them are treated as states
        // too.
        if (!state && part_ != NoTarget) {
            listReach_ |= AnyBit(part_);
            if (!scoped)
                listReach_ |= UnscopedBit(part_);
        }
    }
    scoped_ = state_ = dot_ = false;
    colons_ = 0;
    part_ = Element;
}

void Parser::OpenBlock() {
    // Starts as a copy of the parent's context, which a group rule keeps: declarations in an
    // @media inside a rule reach what that rule reaches.
    Context context = stack_.back();
    bool skip = stack_.size() >= MaxDepth;
    if (item_ == Item::AtRule) {
        skip = skip || !groupRule_;
    } else if (item_ == Item::Empty) {
        skip = true;
    } else {
        // The last selector of the list has no comma behind it, so it is completed here, while the
        // parent is still on top of the stack.
        EndComplexSelector();
        context = {listReach_, listKinds_};
    }
    ResetItem();
    if (skip)
        skip_ = 1;
    else
        stack_.push_back(context);
}

void Parser::EndItem() {
    if (item_ == Item::Declaration) {
        const QString name = lex_.Value(name_);
        const qsizetype end = important_ ? bangStart_ : valueEnd_;
        const QStringView value = lex_.Source().mid(valueStart_, end - valueStart_).trimmed();
        // The number goes up for every declaration, including those dropped below, so no two share
        // a key. Counting up first makes 1 the lowest, and 0 never occurs.
        const std::uint64_t key = ++sheet_.sequence | (important_ ? ImportantKey : 0);
        if (name.startsWith(QLatin1StringView("--"))) {
            // Custom property names keep their letter case, unlike other names. Neither the
            // selector nor "!important" plays a part here: a later declaration replaces an earlier
            // one.
            sheet_.customs.insert(name, value.toString());
        } else {
            const QString lower = name.toLower();
            bool forElement = false;
            if (IsColourProperty(lower, forElement)) {
                const Reach element = UnscopedBit(Element) | AnyBit(Element);
                // The classic properties and scrollbar-color count on the element only, the others
                // on the scroll-bar parts only. So the background in "body { background: red }" is
                // left with no reach and is dropped, while the same declaration in a thumb rule
                // stays.
                const Reach reach = stack_.back().reach & (forElement ? element : Reach(~element));
                if (reach)
                    sheet_.declarations.push_back({lower, value.toString(), key, reach});
            }
        }
    }
    ResetItem();
}

// At a "<": an HTML tag when a name follows (or "/" and a name), read as HTML reads it, its
// attribute values raw (they may run over lines and hold entities); false otherwise, with
// nothing after the "<" taken.
bool Parser::Tag() {
    const QStringView text = lex_.Source();
    const qsizetype size = text.size();
    const auto blanks = [&text, size](qsizetype i) {
        while (i < size && text[i].isSpace())
            ++i;
        return i;
    };
    // The lexer has just taken the "<", so this is the character behind it.
    qsizetype i = lex_.Pos();
    const bool closing = i < size && text[i] == u'/';
    if (closing)
        ++i;
    const char16_t first = i < size ? char16_t(text[i].unicode() | 0x20) : 0;
    // In "a < 5" no name follows; the "<" then goes on through Feed as an ordinary delimiter.
    if (first < u'a' || first > u'z')
        return false;
    const qsizetype nameStart = i;
    while (i < size && (text[i].isLetterOrNumber() || text[i] == u'-' || text[i] == u':'))
        ++i;
    const QStringView name = text.mid(nameStart, i - nameStart);
    // What stood before the tag ends here as if the text did. While a block is being skipped there
    // is no item to end.
    if (skip_ == 0)
        EndItem();
    const bool style = name.compare(QLatin1StringView("style"), Qt::CaseInsensitive) == 0;
    if (style) { // the contents of a style element start at the top level
        stack_.resize(1);
        skip_ = 0;
    }
    bool selfClosing = false;
    for (;;) {
        i = blanks(i);
        if (i >= size || text[i] == u'<') // a tag never closed ends where the next begins
            break;
        if (text[i] == u'>') {
            ++i;
            break;
        }
        if (text[i] == u'/') {
            // Holds only if the "/" comes last: an attribute after it clears the mark again.
            selfClosing = true;
            ++i;
            continue;
        }
        selfClosing = false;
        const qsizetype attributeStart = i;
        while (i < size && !text[i].isSpace() && text[i] != u'=' && text[i] != u'>' &&
               text[i] != u'<' && text[i] != u'/')
            ++i;
        const QStringView attribute = text.mid(attributeStart, i - attributeStart);
        // Steps over the character so that the loop moves on even when no name was read.
        if (attribute.isEmpty())
            ++i; // a stray "="
        i = blanks(i);
        // An attribute without a value; the loop goes on from here with whatever comes next.
        if (i >= size || text[i] != u'=')
            continue;
        i = blanks(i + 1);
        qsizetype from = i, to = i;
        if (i < size && (text[i] == u'"' || text[i] == u'\'')) {
            from = i + 1;
            // A quoted value may contain ">" and "<"; one that is never closed runs to the end of
            // the text.
            to = text.indexOf(text[i], from);
            if (to < 0)
                to = size;
            i = std::min(to + 1, size);
        } else {
            while (to < size && !text[to].isSpace() && text[to] != u'>')
                ++to;
            i = to;
        }
        if (closing || attribute.compare(QLatin1StringView("style"), Qt::CaseInsensitive) != 0)
            continue;
        QString declarations = text.mid(from, to - from).toString();
        // The entity for "&" is replaced last, so that "&amp;lt;" becomes "&lt;" and is not
        // decoded a second time into "<".
        declarations.replace(QLatin1StringView("&quot;"), QLatin1StringView("\""))
            .replace(QLatin1StringView("&#39;"), QLatin1StringView("'"))
            .replace(QLatin1StringView("&lt;"), QLatin1StringView("<"))
            .replace(QLatin1StringView("&gt;"), QLatin1StringView(">"))
            .replace(QLatin1StringView("&amp;"), QLatin1StringView("&"));
        // A second parser with its own root context, so the declarations count as the element's
        // own. It writes to the same sheet, and since it does not look for tags it cannot start a
        // third.
        Parser(declarations, sheet_, true).Run();
    }
    // What follows a tag is the page's text, not CSS, up to the next tag; but a style
    // element holds CSS, and a script's text runs up to its end tag.
    qsizetype end = i;
    if (!(style && !closing)) {
        const bool script = !closing && !selfClosing &&
                            name.compare(QLatin1StringView("script"), Qt::CaseInsensitive) == 0;
        // In a script a "<" may be an operator, so only its end tag stops the search. Elsewhere
        // the next "<" is where reading goes on, whether or not a tag starts there.
        end = script ? text.indexOf(u"</script", i, Qt::CaseInsensitive) : text.indexOf(u'<', i);
        if (end < 0)
            end = size;
    }
    // After an opening <style> this is the position right behind the tag, so the next token is
    // CSS; otherwise it is the next "<" or the end of the text.
    lex_.Seek(end);
    return true;
}

// --- Properties ------------------------------------------------------------------------

enum Prop : std::uint8_t {
    // On the element: the classic properties in the order of the parts, base, scrollbar-color
    ClassicFace,
    // ClassicIndex returns 7 for "base", and callers add that to ClassicFace, so PartCount has to
    // match the number of names before it in ClassicNames.
    ClassicBase = ClassicFace + SheetColors::PartCount,
    ColorThumb,
    ColorTrack,
    // On the ::-webkit-scrollbar parts
    BgColor,
    // Holds the colour of an arrow found in an SVG image, not the image. BgColor, just above, is
    // the first property of the parts: Cascade sorts the two groups by comparing with it, so new
    // entries must go on the right side of it.
    BgImage,
    LeftWidth,
    RightWidth,
    LeftStyle,
    RightStyle,
    LeftColor,
    RightColor,
    BoxShadow,
    PropCount,
};

// The classic property names after "scrollbar-" and before "-color", in the order of the
// parts, then base.
const char* const ClassicNames[] = {"face",   "arrow",      "highlight", "3dlight",
                                    "shadow", "darkshadow", "track",     "base"};

// The top and bottom sides are not listed, since the bevel is read from the left and right sides
// only.
const char* const BorderSides[] = {"border",        "border-left",         "border-right",
                                   "border-inline", "border-inline-start", "border-inline-end"};

// Gives the place in ClassicNames, which is also the offset from ClassicFace, or -1. The name must
// be in lower case; an "-ms-" in front is ignored.
int ClassicIndex(QStringView name) {
    if (name.startsWith(QLatin1StringView("-ms-")))
        name = name.mid(4);
    if (!name.startsWith(QLatin1StringView("scrollbar-")) ||
        !name.endsWith(QLatin1StringView("-color")))
        return -1;
    // 10 is the length of "scrollbar-" and 16 adds that of "-color": "scrollbar-face-color" has 20
    // characters, which leaves the 4 of "face". For "scrollbar-color" the length comes to -1,
    // which takes the rest, "color", and that matches no name.
    const QStringView middle = name.mid(10, name.size() - 16);
    for (int i = 0; i < 8; ++i)
        if (middle == QLatin1StringView(ClassicNames[i]))
            return i;
    return -1;
}

// Expects the name in lower case. forElement means something only when the result is true.
bool IsColourProperty(const QString& name, bool& forElement) {
    forElement = true;
    if (ClassicIndex(name) >= 0 || name == QLatin1StringView("scrollbar-color"))
        return true;
    forElement = false;
    if (name == QLatin1StringView("background") || name == QLatin1StringView("background-color") ||
        name == QLatin1StringView("background-image") || name == QLatin1StringView("box-shadow"))
        return true;
    for (const char* side : BorderSides) {
        const QLatin1StringView base(side);
        if (name == base)
            return true;
        // The remainder has to match exactly, so "border-radius" is refused, and
        // "border-left-width" fails for "border" but passes when "border-left" comes round.
        if (name.startsWith(base) && (name.mid(base.size()) == QLatin1StringView("-width") ||
                                      name.mid(base.size()) == QLatin1StringView("-style") ||
                                      name.mid(base.size()) == QLatin1StringView("-color")))
            return true;
    }
    return false;
}

// --- Values ------------------------------------------------------------------------------

// A token of a value, decoded.
struct Tok {
    // Unlike a Token this owns its text, because var() mixes tokens from several sources into one
    // list.
    T type;
    QString text; // name, value or unit
    double number = 0;
    char16_t delim = 0;
};

// Reading a value costs work in proportion to the tokens made; var() could multiply them
// (each custom property naming another twice). All values of one reading share a budget.
struct Budget {
    // Goes down with every token made or copied; below zero means that it is used up, and further
    // reading fails.
    qsizetype tokens;
};

// Adds to the list and does not clear it. On false the list holds what was read up to then, so a
// caller that goes on must empty it, as ExpandVars does.
bool Tokenize(QStringView text, std::vector<Tok>& out, Budget& budget) {
    Lexer lex(text);
    for (Token t = lex.Next(); t.type != T::End; t = lex.Next()) {
        if (t.type == T::Whitespace)
            continue;
        if (--budget.tokens < 0)
            return false;
        Tok tok{t.type, {}, 0, t.delim};
        switch (t.type) {
        case T::Number:
        case T::Percentage:
        case T::Dimension:
            tok.number = text.mid(t.start, t.numberEnd - t.start).toDouble();
            // Units are put in lower case here, so later code can compare with "px" or "deg"
            // directly. Names keep their case, which custom properties need.
            if (t.type == T::Dimension)
                tok.text = lex.Value(t).toLower();
            break;
        case T::Ident:
        case T::Function:
        case T::AtKeyword:
        case T::Hash:
        case T::String:
        case T::Url:
            tok.text = lex.Value(t);
            break;
        default:
            break;
        }
        out.push_back(std::move(tok));
    }
    return true;
}

// The end of the component that starts at i: past the closing bracket of a function or
// block, else the next token.
std::size_t ComponentEnd(const std::vector<Tok>& v, std::size_t i) {
    // The result is always greater than i, so loops that move on by it come to an end.
    const T open = v[i].type;
    if (open != T::Function && open != T::LParen && open != T::LBracket && open != T::LBrace)
        return i + 1;
    std::size_t depth = 0;
    // Counts from the opening token itself, so the depth is 1 after the first step. Brackets are
    // counted without regard to their kind, and one never closed reaches to the end of the list.
    for (std::size_t j = i; j < v.size(); ++j) {
        const T type = v[j].type;
        if (type == T::Function || type == T::LParen || type == T::LBracket || type == T::LBrace)
            ++depth;
        else if (type == T::RParen || type == T::RBracket || type == T::RBrace)
            --depth;
        if (depth == 0)
            return j + 1;
    }
    return v.size();
}

// Replaces every var() by the custom property's tokens, else by its fallback; false when
// one has neither, refers to itself, or the depth or the budget runs out.
bool ExpandVars(std::vector<Tok>& v, const QHash<QString, QString>& customs, Budget& budget,
                int depth) {
    bool any = false;
    for (const Tok& t : v)
        any = any || (t.type == T::Function && t.text.compare(u"var", Qt::CaseInsensitive) == 0);
    if (!any)
        return true;
    // This is what ends a custom property that refers to itself, directly or through others. Lists
    // without var() have already returned, so a plain value at the end of a long chain still
    // passes.
    if (depth > 16)
        return false;
    std::vector<Tok> out;
    for (std::size_t i = 0; i < v.size();) {
        if (!(v[i].type == T::Function && v[i].text.compare(u"var", Qt::CaseInsensitive) == 0)) {
            out.push_back(v[i++]); // a var() inside another function is met on its own
            continue;
        }
        const std::size_t end = ComponentEnd(v, i);
        // Leaves out the ")" if there is one; a var( that the end of the value closed has none.
        const std::size_t inner = v[end - 1].type == T::RParen ? end - 1 : end;
        if (i + 1 >= inner || v[i + 1].type != T::Ident || !v[i + 1].text.startsWith(u"--"))
            return false;
        std::vector<Tok> replacement;
        const auto custom = customs.constFind(v[i + 1].text);
        bool resolved = false;
        // A custom property that is empty counts as not set, and the fallback is used.
        if (custom != customs.cend() && !custom->trimmed().isEmpty()) {
            resolved = Tokenize(*custom, replacement, budget) &&
                       ExpandVars(replacement, customs, budget, depth + 1);
            // A failed attempt may have left some tokens behind; they must not end up in front of
            // the fallback.
            if (!resolved)
                replacement.clear();
        }
        if (!resolved) {
            if (i + 2 >= inner || v[i + 2].type != T::Comma)
                return false;
            // In "var(--a, red)" the function is at i, the name at i + 1, the comma at i + 2 and
            // the fallback from i + 3 on. It may be empty, and then the var() leaves nothing.
            replacement.assign(v.begin() + std::ptrdiff_t(i + 3),
                               v.begin() + std::ptrdiff_t(inner));
            if (!ExpandVars(replacement, customs, budget, depth + 1))
                return false;
        }
        // Copies are charged as well as tokens read. With custom properties that each name the
        // next one twice, 16 steps make 65536 copies of the last value.
        budget.tokens -= qsizetype(replacement.size());
        if (budget.tokens < 0)
            return false;
        out.insert(out.end(), replacement.begin(), replacement.end());
        i = end;
    }
    v = std::move(out);
    return true;
}

// Channels from 0 to 255; the default is black, which ArrowOfSvg relies on for a shape without a
// fill.
struct Rgb {
    int r = 0, g = 0, b = 0;
};

// What a colour value gives: a colour, no colour (a keyword), something that cannot be
// read, or something that is not a colour at all (a length, a keyword of another kind).
enum class Got { Colour, Keyword, Unread, Other };

struct Colour {
    Rgb rgb;
    bool alpha = false; // a transparency was dropped
};

// Written as "not above 0" so that a NaN gives 0 as well. The tiny addition makes up for rounding
// in the product: 50% times 2.55 can come out a hair below 127.5 and must still give 128.
int Channel(double v) {
    if (!(v > 0))
        return 0;
    if (v >= 255)
        return 255;
    return int(std::floor(v + 0.5 + 1e-9));
}

// Names are in lower case, as ReadColour lowers a word before searching; colours are packed as
// 0xRRGGBB.
const struct Named {
    const char* name;
    std::uint32_t rgb;
} NamedColours[] = {
    {"aliceblue", 0xF0F8FF},
    {"antiquewhite", 0xFAEBD7},
    {"aqua", 0x00FFFF},
    {"aquamarine", 0x7FFFD4},
    {"azure", 0xF0FFFF},
    {"beige", 0xF5F5DC},
    {"bisque", 0xFFE4C4},
    {"black", 0x000000},
    {"blanchedalmond", 0xFFEBCD},
    {"blue", 0x0000FF},
    {"blueviolet", 0x8A2BE2},
    {"brown", 0xA52A2A},
    {"burlywood", 0xDEB887},
    {"cadetblue", 0x5F9EA0},
    {"chartreuse", 0x7FFF00},
    {"chocolate", 0xD2691E},
    {"coral", 0xFF7F50},
    {"cornflowerblue", 0x6495ED},
    {"cornsilk", 0xFFF8DC},
    {"crimson", 0xDC143C},
    {"cyan", 0x00FFFF},
    {"darkblue", 0x00008B},
    {"darkcyan", 0x008B8B},
    {"darkgoldenrod", 0xB8860B},
    {"darkgray", 0xA9A9A9},
    {"darkgreen", 0x006400},
    {"darkgrey", 0xA9A9A9},
    {"darkkhaki", 0xBDB76B},
    {"darkmagenta", 0x8B008B},
    {"darkolivegreen", 0x556B2F},
    {"darkorange", 0xFF8C00},
    {"darkorchid", 0x9932CC},
    {"darkred", 0x8B0000},
    {"darksalmon", 0xE9967A},
    {"darkseagreen", 0x8FBC8F},
    {"darkslateblue", 0x483D8B},
    {"darkslategray", 0x2F4F4F},
    {"darkslategrey", 0x2F4F4F},
    {"darkturquoise", 0x00CED1},
    {"darkviolet", 0x9400D3},
    {"deeppink", 0xFF1493},
    {"deepskyblue", 0x00BFFF},
    {"dimgray", 0x696969},
    {"dimgrey", 0x696969},
    {"dodgerblue", 0x1E90FF},
    {"firebrick", 0xB22222},
    {"floralwhite", 0xFFFAF0},
    {"forestgreen", 0x228B22},
    {"fuchsia", 0xFF00FF},
    {"gainsboro", 0xDCDCDC},
    {"ghostwhite", 0xF8F8FF},
    {"gold", 0xFFD700},
    {"goldenrod", 0xDAA520},
    {"gray", 0x808080},
    {"green", 0x008000},
    {"greenyellow", 0xADFF2F},
    {"grey", 0x808080},
    {"honeydew", 0xF0FFF0},
    {"hotpink", 0xFF69B4},
    {"indianred", 0xCD5C5C},
    {"indigo", 0x4B0082},
    {"ivory", 0xFFFFF0},
    {"khaki", 0xF0E68C},
    {"lavender", 0xE6E6FA},
    {"lavenderblush", 0xFFF0F5},
    {"lawngreen", 0x7CFC00},
    {"lemonchiffon", 0xFFFACD},
    {"lightblue", 0xADD8E6},
    {"lightcoral", 0xF08080},
    {"lightcyan", 0xE0FFFF},
    {"lightgoldenrodyellow", 0xFAFAD2},
    {"lightgray", 0xD3D3D3},
    {"lightgreen", 0x90EE90},
    {"lightgrey", 0xD3D3D3},
    {"lightpink", 0xFFB6C1},
    {"lightsalmon", 0xFFA07A},
    {"lightseagreen", 0x20B2AA},
    {"lightskyblue", 0x87CEFA},
    {"lightslategray", 0x778899},
    {"lightslategrey", 0x778899},
    {"lightsteelblue", 0xB0C4DE},
    {"lightyellow", 0xFFFFE0},
    {"lime", 0x00FF00},
    {"limegreen", 0x32CD32},
    {"linen", 0xFAF0E6},
    {"magenta", 0xFF00FF},
    {"maroon", 0x800000},
    {"mediumaquamarine", 0x66CDAA},
    {"mediumblue", 0x0000CD},
    {"mediumorchid", 0xBA55D3},
    {"mediumpurple", 0x9370DB},
    {"mediumseagreen", 0x3CB371},
    {"mediumslateblue", 0x7B68EE},
    {"mediumspringgreen", 0x00FA9A},
    {"mediumturquoise", 0x48D1CC},
    {"mediumvioletred", 0xC71585},
    {"midnightblue", 0x191970},
    {"mintcream", 0xF5FFFA},
    {"mistyrose", 0xFFE4E1},
    {"moccasin", 0xFFE4B5},
    {"navajowhite", 0xFFDEAD},
    {"navy", 0x000080},
    {"oldlace", 0xFDF5E6},
    {"olive", 0x808000},
    {"olivedrab", 0x6B8E23},
    {"orange", 0xFFA500},
    {"orangered", 0xFF4500},
    {"orchid", 0xDA70D6},
    {"palegoldenrod", 0xEEE8AA},
    {"palegreen", 0x98FB98},
    {"paleturquoise", 0xAFEEEE},
    {"palevioletred", 0xDB7093},
    {"papayawhip", 0xFFEFD5},
    {"peachpuff", 0xFFDAB9},
    {"peru", 0xCD853F},
    {"pink", 0xFFC0CB},
    {"plum", 0xDDA0DD},
    {"powderblue", 0xB0E0E6},
    {"purple", 0x800080},
    {"rebeccapurple", 0x663399},
    {"red", 0xFF0000},
    {"rosybrown", 0xBC8F8F},
    {"royalblue", 0x4169E1},
    {"saddlebrown", 0x8B4513},
    {"salmon", 0xFA8072},
    {"sandybrown", 0xF4A460},
    {"seagreen", 0x2E8B57},
    {"seashell", 0xFFF5EE},
    {"sienna", 0xA0522D},
    {"silver", 0xC0C0C0},
    {"skyblue", 0x87CEEB},
    {"slateblue", 0x6A5ACD},
    {"slategray", 0x708090},
    {"slategrey", 0x708090},
    {"snow", 0xFFFAFA},
    {"springgreen", 0x00FF7F},
    {"steelblue", 0x4682B4},
    {"tan", 0xD2B48C},
    {"teal", 0x008080},
    {"thistle", 0xD8BFD8},
    {"tomato", 0xFF6347},
    {"turquoise", 0x40E0D0},
    {"violet", 0xEE82EE},
    {"wheat", 0xF5DEB3},
    {"white", 0xFFFFFF},
    {"whitesmoke", 0xF5F5F5},
    {"yellow", 0xFFFF00},
    {"yellowgreen", 0x9ACD32},
    // The system colours, in the program's start-up scheme
    {"buttonface", 0xC0C0C0},
    {"threedface", 0xC0C0C0},
    {"buttonhighlight", 0xFFFFFF},
    {"threedhighlight", 0xFFFFFF},
    {"threedlightshadow", 0xC0C0C0},
    {"buttonshadow", 0x808080},
    {"threedshadow", 0x808080},
    {"threeddarkshadow", 0x000000},
    {"buttontext", 0x000000},
};

// Words that give no colour of their own. Through Got::Keyword they set nothing, so whatever an
// earlier declaration gave remains.
bool IsKeyword(const QString& word) {
    static const char* const keywords[] = {"transparent", "none",  "auto",   "initial",
                                           "inherit",     "unset", "revert", "revert-layer"};
    for (const char* keyword : keywords)
        if (word.compare(QLatin1StringView(keyword), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Takes 3, 4, 6 or 8 digits without the "#". The colour is written only once all of them have
// proved to be hexadecimal.
bool HexColour(const QString& digits, Colour& colour) {
    const qsizetype n = digits.size();
    if (n != 3 && n != 4 && n != 6 && n != 8)
        return false;
    int v[8];
    for (qsizetype i = 0; i < n; ++i) {
        if (!IsHex(digits[i].unicode()))
            return false;
        v[i] = HexValue(digits[i].unicode());
    }
    if (n <= 4) {
        // Doubling a digit is multiplying it by 17: "a" is 10 and gives 170, which is 0xAA.
        colour.rgb = {v[0] * 17, v[1] * 17, v[2] * 17};
        // The colour keeps only the fact that it was not opaque: "f" or "ff" as alpha counts as no
        // transparency.
        colour.alpha = n == 4 && v[3] != 15;
    } else {
        colour.rgb = {v[0] * 16 + v[1], v[2] * 16 + v[3], v[4] * 16 + v[5]};
        colour.alpha = n == 8 && v[6] * 16 + v[7] != 255;
    }
    return true;
}

// The arguments of rgb() or hsl(): three values and an optional alpha, in the comma or the
// space syntax; false when they have another shape.
bool Arguments(const Tok* b, const Tok* e, const Tok* (&values)[4], int& count) {
    count = 0;
    // One comma anywhere selects the comma syntax for the whole list, so the two forms cannot be
    // mixed.
    const bool commas = std::any_of(b, e, [](const Tok& t) { return t.type == T::Comma; });
    bool slash = false;
    for (const Tok* t = b; t < e; ++t) {
        if (commas) {
            if (count >= 4)
                return false;
            // Each round takes a value and the comma behind it. A comma with no value before or
            // after it fails either here or at the check of the value's type in the caller.
            values[count++] = t;
            if (t + 1 < e && (t + 1)->type != T::Comma)
                return false;
            if (t + 1 < e)
                ++t;
            if (t + 1 == e && t->type == T::Comma)
                return false;
            continue;
        }
        if (t->type == T::Delim && t->delim == '/') {
            // The slash may come once, after exactly three values: "1 2 3 / 50%" gives four, "1 2
            // 3 4" fails.
            if (slash || count != 3)
                return false;
            slash = true;
            continue;
        }
        if (count >= (slash ? 4 : 3))
            return false;
        values[count++] = t;
    }
    return count == 3 || count == 4;
}

// Gives alpha as a fraction, 50% as 0.5, and leaves it unlimited: callers only ask whether it is
// at least 1.
bool AlphaOf(const Tok& t, double& alpha) {
    if (t.type == T::Number)
        alpha = t.number;
    else if (t.type == T::Percentage)
        alpha = t.number / 100;
    else if (t.type == T::Ident && t.text.compare(u"none", Qt::CaseInsensitive) == 0)
        alpha = 0;
    else
        return false;
    return true;
}

bool RgbFunction(const Tok* b, const Tok* e, Colour& colour) {
    const Tok* values[4];
    int count = 0;
    if (!Arguments(b, e, values, count))
        return false;
    int channels[3];
    for (int i = 0; i < 3; ++i) {
        const Tok& t = *values[i];
        if (t.type == T::Number)
            channels[i] = Channel(t.number);
        else if (t.type == T::Percentage)
            channels[i] = Channel(t.number * 2.55);
        else if (t.type == T::Ident && t.text.compare(u"none", Qt::CaseInsensitive) == 0)
            channels[i] = 0;
        else
            return false;
    }
    double alpha = 1;
    if (count == 4 && !AlphaOf(*values[3], alpha))
        return false;
    colour.rgb = {channels[0], channels[1], channels[2]};
    // Written this way round so that a NaN counts as transparent too.
    colour.alpha = !(alpha >= 1);
    return true;
}

bool HslFunction(const Tok* b, const Tok* e, Colour& colour) {
    const Tok* values[4];
    int count = 0;
    if (!Arguments(b, e, values, count))
        return false;
    double hue = 0;
    const Tok& h = *values[0];
    // A bare number is in degrees. The other units are brought to degrees: a right angle is
    // 100grad, and 100 * 0.9 = 90.
    if (h.type == T::Number)
        hue = h.number;
    else if (h.type == T::Dimension && h.text == u"deg")
        hue = h.number;
    else if (h.type == T::Dimension && h.text == u"rad")
        hue = h.number * 180 / 3.14159265358979323846;
    else if (h.type == T::Dimension && h.text == u"grad")
        hue = h.number * 0.9;
    else if (h.type == T::Dimension && h.text == u"turn")
        hue = h.number * 360;
    else if (!(h.type == T::Ident && h.text.compare(u"none", Qt::CaseInsensitive) == 0))
        return false;
    double sl[2];
    for (int i = 0; i < 2; ++i) {
        const Tok& t = *values[i + 1];
        if (t.type == T::Percentage || t.type == T::Number)
            sl[i] = t.number / 100;
        else if (t.type == T::Ident && t.text.compare(u"none", Qt::CaseInsensitive) == 0)
            sl[i] = 0;
        else
            return false;
        // Limited before the formula, which expects both between 0 and 1. The test for NaN comes
        // first because clamp does not remove one.
        sl[i] = std::isnan(sl[i]) ? 0 : std::clamp(sl[i], 0.0, 1.0);
    }
    double alpha = 1;
    if (count == 4 && !AlphaOf(*values[3], alpha))
        return false;
    // fmod keeps the sign, so -30 stays -30 and becomes 330 below.
    hue = std::isfinite(hue) ? std::fmod(hue, 360.0) : 0;
    if (hue < 0)
        hue += 360;
    const double s = sl[0], l = sl[1];
    // Gives one channel from 0 to 1, red with n = 0, green with 8 and blue with 4. For hsl(120,
    // 100%, 50%) a is 0.5: red has k = 4 and gives 0.5 - 0.5 = 0, green has k = 0 and gives 0.5 +
    // 0.5 = 1, blue has k = 8 and gives 0, which together is pure green.
    const auto f = [&](double n) {
        const double k = std::fmod(n + hue / 30, 12);
        const double a = s * std::min(l, 1 - l);
        return l - a * std::max(-1.0, std::min({k - 3, 9 - k, 1.0}));
    };
    colour.rgb = {Channel(f(0) * 255), Channel(f(8) * 255), Channel(f(4) * 255)};
    colour.alpha = !(alpha >= 1);
    return true;
}

// One component of a value as a colour.
Got ReadColour(const std::vector<Tok>& v, std::size_t b, std::size_t e, Colour& colour) {
    // The component is the range [b, e), as Split or ComponentEnd measured it, and must not be
    // empty. var() has to be replaced beforehand, as a function that is not known here is reported
    // as unread.
    const Tok& t = v[b];
    switch (t.type) {
    case T::Hash:
        return e - b == 1 && HexColour(t.text, colour) ? Got::Colour : Got::Unread;
    case T::Ident: {
        if (IsKeyword(t.text))
            return Got::Keyword;
        const QString lower = t.text.toLower();
        for (const Named& named : NamedColours) {
            if (lower == QLatin1StringView(named.name)) {
                colour.rgb = {int(named.rgb >> 16), int((named.rgb >> 8) & 0xFF),
                              int(named.rgb & 0xFF)};
                colour.alpha = false;
                return Got::Colour;
            }
        }
        // currentcolor is a colour, but it depends on the element's text colour, so it counts as
        // unread. Any other unknown word is not a colour.
        return lower == u"currentcolor" ? Got::Unread : Got::Other;
    }
    case T::Function: {
        const QString name = t.text.toLower();
        // A function closed by the end of the value has no ")" to leave out.
        const std::size_t inner = v[e - 1].type == T::RParen ? e - 1 : e;
        if (name == u"rgb" || name == u"rgba")
            return RgbFunction(v.data() + b + 1, v.data() + inner, colour) ? Got::Colour
                                                                           : Got::Unread;
        if (name == u"hsl" || name == u"hsla")
            return HslFunction(v.data() + b + 1, v.data() + inner, colour) ? Got::Colour
                                                                           : Got::Unread;
        // Gradients and other colour functions land here as well: they may carry a colour, but not
        // one this code can work out.
        return name == u"url" ? Got::Other : Got::Unread;
    }
    case T::String:
        return Got::Unread;
    default:
        return Got::Other;
    }
}

// --- The arrow inside an SVG data URL -------------------------------------------------------

// The SVG a data URL holds, or nothing.
bool SvgOfUrl(const QString& url, QString& svg) {
    if (!url.startsWith(QLatin1StringView("data:"), Qt::CaseInsensitive))
        return false;
    const qsizetype comma = url.indexOf(QLatin1Char(','));
    if (comma < 0)
        return false;
    // The 5 skips "data:". What remains up to the comma is the type with its parameters, for
    // example "image/svg+xml;charset=utf-8".
    const QString type = url.mid(5, comma - 5).trimmed().toLower();
    if (!type.startsWith(QLatin1StringView("image/svg+xml")))
        return false;
    const QByteArray data = url.mid(comma + 1).toUtf8();
    if (type.endsWith(QLatin1StringView(";base64"))) {
        const auto decoded = QByteArray::fromBase64Encoding(
            QByteArray(data).replace(' ', "").replace('\n', "").replace('\t', ""));
        if (!decoded)
            return false;
        svg = QString::fromUtf8(*decoded);
    } else {
        svg = QString::fromUtf8(QByteArray::fromPercentEncoding(data));
    }
    return true;
}

// The value of an attribute in a start tag's text, or a null string.
QString AttributeOf(QStringView tag, QLatin1StringView name) {
    // The tag's own name is at the front of the text and is passed over like an attribute without
    // a value.
    qsizetype i = 0;
    while (i < tag.size()) {
        while (i < tag.size() && !(tag[i].isLetter() || tag[i] == u'-' || tag[i] == u':'))
            ++i;
        const qsizetype start = i;
        while (i < tag.size() && (tag[i].isLetterOrNumber() || tag[i] == u'-' || tag[i] == u':'))
            ++i;
        const QStringView attribute = tag.mid(start, i - start);
        while (i < tag.size() && tag[i].isSpace())
            ++i;
        if (i >= tag.size() || tag[i] != u'=') {
            // When neither a name nor "=" was found, this step keeps the loop from standing still.
            if (i == start)
                ++i;
            continue;
        }
        ++i;
        while (i < tag.size() && tag[i].isSpace())
            ++i;
        qsizetype from = i, to = i;
        if (i < tag.size() && (tag[i] == u'"' || tag[i] == u'\'')) {
            const QChar quote = tag[i];
            from = i + 1;
            to = tag.indexOf(quote, from);
            if (to < 0)
                to = tag.size();
            // May go one past the size when the quote is never closed; the loops test the index
            // before using it.
            i = to + 1;
        } else {
            while (i < tag.size() && !tag[i].isSpace())
                ++i;
            to = i;
        }
        if (attribute.compare(name, Qt::CaseInsensitive) == 0)
            return tag.mid(from, to - from).toString();
    }
    return QString();
}

// A fill or stroke as the SVG paints it: a colour, none, or a paint that cannot be read.
struct Paint {
    Got got = Got::Keyword; // Keyword: none
    Colour colour;
};

Paint PaintOf(const QString& value, Budget& budget) {
    Paint paint;
    std::vector<Tok> v;
    // Uses the same budget as the style sheet's values, so many or large images cannot add
    // unlimited work.
    if (!Tokenize(value, v, budget) || v.empty()) {
        paint.got = Got::Unread;
        return paint;
    }
    if (v.size() == 1 && v[0].type == T::Ident &&
        v[0].text.compare(u"none", Qt::CaseInsensitive) == 0)
        return paint;
    paint.got =
        ComponentEnd(v, 0) == v.size() ? ReadColour(v, 0, v.size(), paint.colour) : Got::Unread;
    // Only "none" means that nothing is painted. Other keywords, such as "inherit" or
    // "transparent", are reported as unreadable instead.
    if (paint.got != Got::Colour)
        paint.got = Got::Unread;
    return paint;
}

// A paint given by an attribute or a style declaration of a start tag; false if neither.
bool PaintIn(QStringView tag, QLatin1StringView property, Budget& budget, Paint& paint) {
    // The style attribute is looked at first because in SVG it wins over an attribute such as
    // fill="...".
    const QString style = AttributeOf(tag, QLatin1StringView("style"));
    for (const QString& part : style.split(QLatin1Char(';'))) {
        const qsizetype colon = part.indexOf(QLatin1Char(':'));
        if (colon > 0 && part.left(colon).trimmed().compare(property, Qt::CaseInsensitive) == 0) {
            paint = PaintOf(part.mid(colon + 1).trimmed(), budget);
            return true;
        }
    }
    const QString attribute = AttributeOf(tag, property);
    // A null string means that the attribute is absent. The paint then keeps its value, which is
    // how a shape inherits from its parent.
    if (attribute.isNull())
        return false;
    paint = PaintOf(attribute.trimmed(), budget);
    return true;
}

// The arrow colour of an SVG: the fill of its last filled shape, else its last stroke.
// Fill and stroke inherit from the enclosing elements; a shape's fill is black unless said.
Got ArrowOfSvg(QStringView svg, Budget& budget, Colour& colour) {
    struct Inherited {
        Paint fill, stroke;
    };
    // The paints of the enclosing elements, kept in a vector instead of by recursion, so deeply
    // nested groups use no call stack.
    std::vector<Inherited> stack;
    Inherited top;
    // Colour's default is 0, 0, 0. The stroke starts as none through Paint's own default.
    top.fill.got = Got::Colour; // black
    Paint lastFill, lastStroke;
    bool filled = false, stroked = false;
    static const char* const shapes[] = {"path",    "rect",     "circle", "ellipse",
                                         "polygon", "polyline", "line"};
    for (qsizetype i = svg.indexOf(u'<'); i >= 0 && i < svg.size(); i = svg.indexOf(u'<', i)) {
        const qsizetype close = svg.indexOf(u'>', i);
        const qsizetype end = close < 0 ? svg.size() : close;
        const QStringView tag = svg.mid(i + 1, end - i - 1);
        i = end + 1;
        // An end tag brings back the paints from before the element opened. Names are not matched,
        // and an end tag too many is ignored.
        if (tag.startsWith(u'/')) {
            if (!stack.empty()) {
                top = stack.back();
                stack.pop_back();
            }
            continue;
        }
        if (tag.startsWith(u'!') || tag.startsWith(u'?'))
            continue;
        qsizetype n = 0;
        while (n < tag.size() && !tag[n].isSpace() && tag[n] != u'/')
            ++n;
        const QStringView name = tag.left(n);
        // Starts from the enclosing paints, and PaintIn changes only what this tag states itself.
        Inherited own = top;
        PaintIn(tag, QLatin1StringView("fill"), budget, own.fill);
        PaintIn(tag, QLatin1StringView("stroke"), budget, own.stroke);
        bool shape = false;
        for (const char* s : shapes)
            shape = shape || name.compare(QLatin1StringView(s), Qt::CaseInsensitive) == 0;
        if (shape) {
            const bool line = name.compare(QLatin1StringView("line"), Qt::CaseInsensitive) == 0;
            // A line has no inside to fill. With fill="none" and stroke="#555" on the svg element,
            // a path inside counts as stroked only, and the arrow becomes 555555.
            if (!line && own.fill.got != Got::Keyword) {
                lastFill = own.fill;
                filled = true;
            }
            if (own.stroke.got != Got::Keyword) {
                lastStroke = own.stroke;
                stroked = true;
            }
        }
        // A self-closing tag has no end tag to bring the paints back, so nothing is pushed for it.
        if (!tag.endsWith(u'/')) {
            stack.push_back(top);
            top = own;
        }
    }
    // Nothing painted gives Keyword, which AddColour passes over, so the image leaves the arrow as
    // it was.
    if (!filled && !stroked)
        return Got::Keyword;
    // A fill goes before a stroke even when the fill could not be read; the result then says so
    // instead of giving the outline's colour.
    const Paint& paint = filled ? lastFill : lastStroke;
    colour = paint.colour;
    return paint.got;
}

// --- Effects: what one declaration sets ----------------------------------------------------

enum class Status : std::uint8_t { Given, Unread };

// The vertical offset is not kept, because Ring looks at the left and right sides only.
struct Shadow {
    bool inset = false;
    int x = 0, spread = 0;
    bool blurred = false;
    Got got = Got::Unread;
    Colour colour;
};

// One declaration may give several: "border: 1px solid red" sets width, style and colour on two
// sides, six in all.
struct Effect {
    Prop prop;
    Status status = Status::Given;
    Colour colour;
    int number = 0; // a width in pixels; a style: 0 none, 1 painted in its colour, 2 shaded
    std::vector<Shadow> shadows;
};

// The width of a border whose style is given but whose width is not, the same as for the word
// "medium".
constexpr int Medium = 3;

// A number without a unit is a length only when it is 0, and the only unit read is px.
bool Length(const Tok& t, double& px) {
    if (t.type == T::Number && t.number == 0)
        px = 0;
    else if (t.type == T::Dimension && t.text == u"px")
        px = t.number;
    else
        return false;
    // The limit keeps the later conversions to int within range.
    px = std::isfinite(px) ? std::clamp(px, -10000.0, 10000.0) : 0;
    return true;
}

// A border width as a browser paints it: whole pixels, at least one when above zero.
bool Width(const Tok& t, int& width) {
    if (t.type == T::Ident) {
        const QString w = t.text.toLower();
        width = w == u"thin" ? 1 : w == u"medium" ? 3 : w == u"thick" ? 5 : -1;
        return width >= 0;
    }
    double px = 0;
    if (!Length(t, px) || px < 0)
        return false;
    // 0.5px is drawn as 1 pixel, while 2.9px is cut to 2.
    width = px <= 0 ? 0 : px < 1 ? 1 : int(px);
    return true;
}

bool Style(const Tok& t, int& style) {
    if (t.type != T::Ident)
        return false;
    const QString s = t.text.toLower();
    if (s == u"none" || s == u"hidden")
        style = 0;
    else if (s == u"solid" || s == u"double" || s == u"dotted" || s == u"dashed")
        style = 1;
    else if (s == u"groove" || s == u"ridge" || s == u"inset" || s == u"outset")
        style = 2;
    else
        return false;
    return true;
}

using Components = std::vector<std::pair<std::size_t, std::size_t>>;

// Commas and slashes come out as components of their own, which is why Background steps over them
// and BoxShadows uses them to end a shadow.
Components Split(const std::vector<Tok>& v) {
    Components c;
    for (std::size_t i = 0; i < v.size();) {
        const std::size_t end = ComponentEnd(v, i);
        c.push_back({i, end});
        i = end;
    }
    return c;
}

// A keyword adds nothing, so an earlier value stands. Something that is not a colour is recorded
// as unread, because a colour was expected there.
void AddColour(std::vector<Effect>& effects, Prop prop, Got got, const Colour& colour) {
    if (got == Got::Colour)
        effects.push_back({prop, Status::Given, colour, 0, {}});
    else if (got == Got::Unread || got == Got::Other)
        effects.push_back({prop, Status::Unread, {}, 0, {}});
}

void Unreadable(std::vector<Effect>& effects, std::initializer_list<Prop> props) {
    for (Prop prop : props)
        effects.push_back({prop, Status::Unread, {}, 0, {}});
}

// A url's text: a url token, or url() holding a string.
bool UrlOf(const std::vector<Tok>& v, std::size_t b, std::size_t e, QString& url) {
    if (v[b].type == T::Url) {
        url = v[b].text;
        return true;
    }
    // Needs the string right behind the bracket; after it the component may be closed or cut off
    // by the end.
    if (v[b].type == T::Function && v[b].text.compare(u"url", Qt::CaseInsensitive) == 0 &&
        e - b >= 2 && v[b + 1].type == T::String) {
        url = v[b + 1].text;
        return true;
    }
    return false;
}

bool IsBackgroundWord(const QString& word) {
    static const char* const words[] = {
        "repeat", "repeat-x", "repeat-y",   "no-repeat",   "space",       "round",   "left",
        "right",  "top",      "bottom",     "center",      "cover",       "contain", "scroll",
        "fixed",  "local",    "border-box", "padding-box", "content-box", "text",    "auto"};
    for (const char* w : words)
        if (word.compare(QLatin1StringView(w), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Collects at most one background colour, and the arrow of each SVG it finds. Positions, sizes and
// repeat words are passed over; a picture that is no SVG data URL changes nothing.
void Background(const std::vector<Tok>& v, bool image, Budget& budget,
                std::vector<Effect>& effects) {
    Colour colour;
    Got got = Got::Keyword;
    bool unread = false;
    for (const auto& [b, e] : Split(v)) {
        const Tok& t = v[b];
        QString url;
        if (t.type == T::Comma || (t.type == T::Delim && t.delim == '/') || t.type == T::Number ||
            t.type == T::Percentage || t.type == T::Dimension)
            continue;
        if (UrlOf(v, b, e, url)) {
            QString svg;
            Colour arrow;
            if (SvgOfUrl(url, svg)) {
                const Got arrowGot = ArrowOfSvg(svg, budget, arrow);
                AddColour(effects, BgImage, arrowGot, arrow);
            }
            continue;
        }
        if (t.type == T::Ident &&
            (IsBackgroundWord(t.text) || t.text.compare(u"none", Qt::CaseInsensitive) == 0))
            continue;
        if (image) { // a gradient or any other image covers the colour under it
            unread = true;
            continue;
        }
        Colour c;
        const Got g = ReadColour(v, b, e, c);
        if (g == Got::Colour) {
            colour = c;
            got = Got::Colour;
        } else if (g != Got::Keyword) {
            unread = true;
        }
    }
    // One unreadable layer outweighs a colour in the same declaration. If there was neither,
    // nothing is added and an earlier background colour stands.
    if (unread)
        Unreadable(effects, {BgColor});
    else if (got == Got::Colour)
        AddColour(effects, BgColor, got, colour);
}

// The sides of a box in the order of border-width and its kind: top, right, bottom, left.
bool Sides(const Components& c, std::size_t& right, std::size_t& left) {
    if (c.empty() || c.size() > 4)
        return false;
    // With one value both sides use it; with two or three both use the second; with four the right
    // side uses the second and the left the fourth.
    right = c.size() == 1 ? 0 : 1;
    left = c.size() == 4 ? 3 : right;
    return true;
}

void Border(const std::vector<Tok>& v, const QString& name, std::vector<Effect>& effects) {
    // Which sides the property sets, and which part of the border.
    QStringView rest(name);
    // The prefix is cut off step by step: "border-left-color" leaves "-left-color", then "-color".
    // The start and end forms must be tested before plain "-inline", which is a prefix of both.
    // The start side is taken as the left one.
    rest = rest.mid(6); // after "border"
    bool left = true, right = true;
    bool inlineSides = false;
    if (rest.startsWith(u"-left"))
        right = false, rest = rest.mid(5);
    else if (rest.startsWith(u"-right"))
        left = false, rest = rest.mid(6);
    else if (rest.startsWith(u"-inline-start"))
        right = false, rest = rest.mid(13);
    else if (rest.startsWith(u"-inline-end"))
        left = false, rest = rest.mid(11);
    else if (rest.startsWith(u"-inline"))
        inlineSides = true, rest = rest.mid(7);
    const bool both = left && right && !inlineSides;
    const Components c = Split(v);
    const Prop widthProp[2] = {LeftWidth, RightWidth}, styleProp[2] = {LeftStyle, RightStyle},
               colourProp[2] = {LeftColor, RightColor};
    const bool sides[2] = {left, right};

    if (rest.isEmpty()) { // width, style and colour in any order
        // The shorthand sets width and style even when it does not name them, so a later "border:
        // red" takes away an earlier solid style.
        int width = Medium, style = 0;
        bool gotWidth = false, gotStyle = false, gotColour = false, bad = false;
        Colour colour;
        Got got = Got::Keyword; // no colour given: an earlier one stands
        for (const auto& [b, e] : c) {
            int w = 0, s = 0;
            // Each word is tried as a width, then as a style, and what is left is taken for the
            // colour. For "1px solid #ccc" that gives 1, 1 and the grey. A second leftover makes
            // the colour unreadable.
            if (!gotWidth && e - b == 1 && Width(v[b], w)) {
                width = w;
                gotWidth = true;
            } else if (!gotStyle && e - b == 1 && Style(v[b], s)) {
                style = s;
                gotStyle = true;
            } else if (!gotColour) {
                got = ReadColour(v, b, e, colour);
                gotColour = true;
            } else {
                bad = true;
            }
        }
        if (bad || got == Got::Other)
            got = Got::Unread;
        for (int i = 0; i < 2; ++i) {
            if (!sides[i])
                continue;
            effects.push_back({widthProp[i], Status::Given, {}, width, {}});
            effects.push_back({styleProp[i], Status::Given, {}, style, {}});
            if (got != Got::Keyword)
                AddColour(effects, colourProp[i], got, colour);
        }
        return;
    }
    // One part: one value for one side; for both, one to four (top right bottom left), or
    // one or two for the inline sides (start end).
    std::size_t r = 0, l = 0;
    if (both) {
        // A width or style that cannot be read is recorded against the colour of its side, the
        // property that the reader would miss a value for.
        if (!Sides(c, r, l))
            return Unreadable(effects, {LeftColor, RightColor});
    } else if (inlineSides) {
        if (c.empty() || c.size() > 2)
            return Unreadable(effects, {LeftColor, RightColor});
        l = 0;
        // One value serves both ends; with two, the first is the start and the second the end.
        r = c.size() - 1;
    } else if (c.size() != 1) {
        return Unreadable(effects, {left ? LeftColor : RightColor});
    }
    const std::size_t at[2] = {l, r};
    for (int i = 0; i < 2; ++i) {
        if (!sides[i])
            continue;
        const auto [b, e] = c[at[i]];
        if (rest == u"-width") {
            int w = 0;
            if (e - b == 1 && Width(v[b], w))
                effects.push_back({widthProp[i], Status::Given, {}, w, {}});
            else
                Unreadable(effects, {colourProp[i]});
        } else if (rest == u"-style") {
            int s = 0;
            if (e - b == 1 && Style(v[b], s))
                effects.push_back({styleProp[i], Status::Given, {}, s, {}});
            else
                Unreadable(effects, {colourProp[i]});
        } else if (rest == u"-color") {
            Colour colour;
            const Got got = ReadColour(v, b, e, colour);
            if (got != Got::Keyword)
                AddColour(effects, colourProp[i], got, colour);
        }
    }
}

void BoxShadows(const std::vector<Tok>& v, std::vector<Effect>& effects) {
    Effect effect{BoxShadow, Status::Given, {}, 0, {}};
    // "none" still gives an effect, one with no shadows, so that it replaces an earlier box-shadow
    // in the cascade.
    if (v.size() == 1 && v[0].type == T::Ident &&
        v[0].text.compare(u"none", Qt::CaseInsensitive) == 0) {
        effects.push_back(effect);
        return;
    }
    Shadow shadow;
    double lengths[4];
    int count = 0;
    bool colour = false;
    // Closes the shadow collected so far, at a comma and at the end of the value. It needs at
    // least the two offsets and clears everything for the next shadow.
    auto finish = [&]() {
        if (count < 2)
            return false;
        shadow.x = int(std::floor(lengths[0] + 0.5));
        // The lengths come in the order x, y, blur, spread, so the third and fourth may be absent
        // and count as 0.
        shadow.blurred = count >= 3 && lengths[2] > 0;
        shadow.spread = count >= 4 ? int(std::floor(lengths[3] + 0.5)) : 0;
        if (!colour)
            shadow.got = Got::Unread; // currentColor
        effect.shadows.push_back(shadow);
        shadow = Shadow();
        count = 0;
        colour = false;
        return true;
    };
    const Components c = Split(v);
    for (const auto& [b, e] : c) {
        const Tok& t = v[b];
        double px = 0;
        if (t.type == T::Comma) {
            if (!finish())
                return Unreadable(effects, {BoxShadow});
        } else if (t.type == T::Ident && t.text.compare(u"inset", Qt::CaseInsensitive) == 0 &&
                   !shadow.inset) {
            shadow.inset = true;
        } else if (e - b == 1 && Length(t, px) && count < 4) {
            lengths[count++] = px;
        } else if (!colour) {
            Colour col;
            const Got got = ReadColour(v, b, e, col);
            // A single part that is neither a length nor a colour spoils the whole property,
            // including the shadows already read.
            if (got == Got::Other)
                return Unreadable(effects, {BoxShadow});
            // A keyword such as "transparent" also ends up as unread here, while the shadow itself
            // is kept with its geometry.
            shadow.got = got == Got::Colour ? Got::Colour : Got::Unread;
            shadow.colour = col;
            colour = true;
        } else {
            return Unreadable(effects, {BoxShadow});
        }
    }
    if (!finish())
        return Unreadable(effects, {BoxShadow});
    effects.push_back(effect);
}

// What a declaration sets, its value read once.
std::vector<Effect> EffectsOf(const Declaration& d, const QHash<QString, QString>& customs,
                              Budget& budget) {
    std::vector<Effect> effects;
    const int classic = ClassicIndex(d.name);
    const bool forElement = classic >= 0 || d.name == u"scrollbar-color";
    // Records the failure under the properties this declaration could have coloured, so that it is
    // seen by whichever part looks there. Values repeated because of this are removed in
    // AddValues.
    const auto unreadable = [&]() {
        if (classic >= 0)
            Unreadable(effects, {Prop(ClassicFace + classic)});
        else if (forElement)
            Unreadable(effects, {ColorThumb, ColorTrack});
        else
            Unreadable(effects, {BgColor, LeftColor, RightColor, BoxShadow});
        return effects;
    };
    // Old pages wrote the classic codes without "#".
    if (classic >= 0 && d.value.size() == 6 &&
        std::all_of(d.value.cbegin(), d.value.cend(), [](QChar c) { return IsHex(c.unicode()); })) {
        Colour colour;
        HexColour(d.value, colour);
        AddColour(effects, Prop(ClassicFace + classic), Got::Colour, colour);
        return effects;
    }
    std::vector<Tok> v;
    // The two share the budget with the declarations read before. If it runs out, every later
    // value that has tokens is reported as unreadable.
    if (!Tokenize(d.value, v, budget) || !ExpandVars(v, customs, budget, 0))
        return unreadable();
    if (v.empty())
        return effects;
    if (v.size() == 1 && v[0].type == T::Ident && IsKeyword(v[0].text))
        return effects; // a keyword for the whole property leaves what came before
    if (classic >= 0) {
        Colour colour;
        const Got got =
            ComponentEnd(v, 0) == v.size() ? ReadColour(v, 0, v.size(), colour) : Got::Unread;
        AddColour(effects, Prop(ClassicFace + classic), got, colour);
        return effects;
    }
    if (d.name == u"scrollbar-color") {
        const Components c = Split(v);
        // The first colour is the thumb's and the second the track's; any other number of
        // components cannot be read.
        if (c.size() != 2)
            return unreadable();
        for (int i = 0; i < 2; ++i) {
            Colour colour;
            const Got got = ReadColour(v, c[i].first, c[i].second, colour);
            AddColour(effects, i == 0 ? ColorThumb : ColorTrack, got, colour);
        }
        return effects;
    }
    if (d.name == u"background" || d.name == u"background-image") {
        Background(v, d.name == u"background-image", budget, effects);
        return effects;
    }
    if (d.name == u"background-color") {
        Colour colour;
        const Got got =
            ComponentEnd(v, 0) == v.size() ? ReadColour(v, 0, v.size(), colour) : Got::Unread;
        AddColour(effects, BgColor, got, colour);
        return effects;
    }
    if (d.name == u"box-shadow") {
        BoxShadows(v, effects);
        return effects;
    }
    // Whatever IsColourProperty lets through and has not returned yet is one of the border
    // properties.
    Border(v, d.name, effects);
    return effects;
}

// --- The cascade ---------------------------------------------------------------------------

// A value whose reading failed, with its place for the cascade.
struct Unread {
    // The text is a pointer to the value in the declaration inside a Read, so no copy is made but
    // the readings must stay in place.
    std::uint64_t key;
    const QString* text;
};

// The winning value of one property of one target, and the unreadable values met.
struct Slot {
    bool has = false;
    std::uint64_t key = 0;
    // Points into the effects of a Read, and is null while has is false.
    const Effect* effect = nullptr;
    const QString* text = nullptr;
    std::vector<Unread> unread;
};

// What gives a part its colour: the winning colour and the unreadable values that would
// have come before it.
struct Candidate {
    bool has = false;
    std::uint64_t key = 0;
    Colour colour;
    const QString* text = nullptr;
    std::vector<Unread> unread;

    void Take(const Candidate& other) {
        // The later or more important key wins; with equal keys the one already held stays. Unread
        // values are gathered from both sides whatever the outcome, and ReadSheetColors sorts out
        // afterwards which of them still matter.
        if (other.has && (!has || other.key > key)) {
            has = true;
            key = other.key;
            colour = other.colour;
            text = other.text;
        }
        unread.insert(unread.end(), other.unread.begin(), other.unread.end());
    }
};

struct Read {
    Declaration declaration;
    std::vector<Effect> effects;
};

class Cascade {
public:
    // Only declarations whose rules reach the target with the given bit (unscoped or any).
    Cascade(const std::vector<Read>& reads, bool unscopedOnly);
    std::array<Candidate, SheetColors::PartCount + 1> Parts() const; // base last

private:
    const Slot& At(int target, Prop prop) const { return slots_[target][prop]; }
    Candidate FromSlot(int target, Prop prop) const;
    Candidate FirstOf(std::initializer_list<int> targets, Prop prop) const;
    Candidate Ring(int target, bool left, int ring) const;

    // One row for each target. The element's row is filled only for properties before BgColor and
    // the other rows only from BgColor on.
    std::array<std::array<Slot, PropCount>, TargetCount> slots_;
};

// Goes through the readings once and keeps the winner for each target and property. Only the key
// decides, that is importance and then order in the text; how specific a selector is plays no
// part.
Cascade::Cascade(const std::vector<Read>& reads, bool unscopedOnly) {
    for (const Read& read : reads) {
        const Declaration& d = read.declaration;
        for (int target = 0; target < TargetCount; ++target) {
            if (!(d.reach & (unscopedOnly ? UnscopedBit(target) : AnyBit(target))))
                continue;
            for (const Effect& e : read.effects) {
                // Keeps the element's properties out of the parts' slots and the parts' out of the
                // element's.
                if ((target == Element) != (e.prop < BgColor))
                    continue;
                Slot& slot = slots_[target][e.prop];
                if (e.status == Status::Unread) {
                    slot.unread.push_back({d.key, &d.value});
                    // Only the latest few can be named; the rest would not be shown.
                    if (slot.unread.size() > 4 * SheetColors::MaxValues)
                        slot.unread.erase(slot.unread.begin(),
                                          slot.unread.begin() + SheetColors::MaxValues);
                } else if (!slot.has || d.key > slot.key) {
                    // The comparison is strict, so among several effects of one declaration the
                    // first stays: with two SVG backgrounds, that is the arrow of the one listed
                    // first, the uppermost layer.
                    slot.has = true;
                    slot.key = d.key;
                    slot.effect = &e;
                    slot.text = &d.value;
                }
            }
        }
    }
}

Candidate Cascade::FromSlot(int target, Prop prop) const {
    const Slot& slot = At(target, prop);
    Candidate c;
    // Unread values are copied even when there is a winner, because a later one may have been
    // meant to replace it.
    c.unread = slot.unread;
    if (slot.has) {
        c.has = true;
        c.key = slot.key;
        c.colour = slot.effect->colour;
        c.text = slot.text;
    }
    return c;
}

// The first target that gives the property a value, with what the ones before it could
// not read.
Candidate Cascade::FirstOf(std::initializer_list<int> targets, Prop prop) const {
    Candidate result;
    for (int target : targets) {
        const Candidate c = FromSlot(target, prop);
        result.unread.insert(result.unread.end(), c.unread.begin(), c.unread.end());
        if (c.has) {
            result.has = true;
            result.key = c.key;
            result.colour = c.colour;
            result.text = c.text;
            // The order of the targets decides here, not the keys: a track piece's colour hides
            // the track's even when the track's rule comes later.
            break;
        }
    }
    return result;
}

// What a browser paints on one outer ring (1 the outermost, 2 the next) of one long side of
// a part's box: the border where it is that wide, then the first inset shadow without blur
// that reaches it, else the background. Nothing when the part is not styled there.
Candidate Cascade::Ring(int target, bool left, int ring) const {
    const Slot& style = At(target, left ? LeftStyle : RightStyle);
    const Slot& width = At(target, left ? LeftWidth : RightWidth);
    const Prop colourProp = left ? LeftColor : RightColor;
    Candidate result;
    const auto met = [&result](const Slot& slot) {
        result.unread.insert(result.unread.end(), slot.unread.begin(), slot.unread.end());
    };
    met(style);
    met(width);
    // Without a border style there is no border, whatever width is given, as in CSS.
    const int styleValue = style.has ? style.effect->number : 0;
    const int borderWidth = styleValue == 0 ? 0 : width.has ? width.effect->number : Medium;
    if (borderWidth >= ring) {
        if (styleValue == 2) { // groove, ridge, inset, outset: shades of the colour
            // Reported with the style's own text, since the exact shade is left to the browser and
            // cannot be named as one colour.
            result.unread.push_back({style.key, style.text});
            return result;
        }
        result.Take(FromSlot(target, colourProp));
        return result;
    }
    // How deep into the box below the border the ring lies: with a 1 pixel border, ring 2 is the
    // first pixel inside.
    const int inside = ring - borderWidth;
    const Slot& shadows = At(target, BoxShadow);
    met(shadows);
    if (shadows.has) {
        for (const Shadow& s : shadows.effect->shadows) {
            if (!s.inset || s.blurred)
                continue;
            // A positive x moves an inset shadow in from the left. For "inset 1px 0 #fff, inset
            // -1px 0 #000" the left side gives 1 for the first, white. On the right the first
            // gives -1 and is passed over, and the second gives 1, black.
            const int reach = left ? s.x + s.spread : s.spread - s.x;
            if (reach < inside)
                continue;
            if (s.got == Got::Colour) {
                result.has = true;
                result.key = shadows.key;
                result.colour = s.colour;
                result.text = shadows.text;
            } else {
                result.unread.push_back({shadows.key, shadows.text});
            }
            // Shadows listed first lie on top, so the first one that reaches the ring settles it,
            // even if its colour could not be read.
            return result;
        }
    }
    result.Take(FromSlot(target, BgColor));
    return result;
}

std::array<Candidate, SheetColors::PartCount + 1> Cascade::Parts() const {
    std::array<Candidate, SheetColors::PartCount + 1> parts;
    // The loop runs up to and including PartCount, so the last entry is the base colour, which
    // belongs to no part.
    for (int i = 0; i <= SheetColors::PartCount; ++i)
        parts[i] = FromSlot(Element, Prop(ClassicFace + i));
    // Each Take weighs a newer way of colouring against what is there, and the later declaration
    // wins. FirstOf works differently: the thumb's colour goes before the button's whatever their
    // order in the text.
    parts[SheetColors::Face].Take(FromSlot(Element, ColorThumb));
    parts[SheetColors::Face].Take(FirstOf({Thumb, Button}, BgColor));
    parts[SheetColors::Track].Take(FromSlot(Element, ColorTrack));
    parts[SheetColors::Track].Take(FirstOf({Piece, Track, Bar}, BgColor));
    parts[SheetColors::Arrow].Take(FromSlot(Button, BgImage));
    // The raised look of the classic bar: its two light colours come from the outer and inner ring
    // on the left side, and its two dark ones from the same rings on the right.
    const struct {
        SheetColors::Part part;
        bool left;
        int ring;
    } bevel[] = {{SheetColors::Light3D, true, 1},
                 {SheetColors::HLight, true, 2},
                 {SheetColors::DShadow, false, 1},
                 {SheetColors::Shadow, false, 2}};
    for (const auto& b : bevel) {
        Candidate ring = Ring(Thumb, b.left, b.ring);
        // The button is asked only when the thumb gives no colour for this ring, and then what
        // neither could read is kept together.
        if (!ring.has) {
            const Candidate button = Ring(Button, b.left, b.ring);
            ring.unread.insert(ring.unread.end(), button.unread.begin(), button.unread.end());
            if (button.has) {
                ring.has = true;
                ring.key = button.key;
                ring.colour = button.colour;
                ring.text = button.text;
            }
        }
        parts[b.part].Take(ring);
    }
    return parts;
}

QString Bounded(const QString& value) {
    QString v = value.simplified();
    if (v.size() > SheetColors::MaxValueLength)
        v = v.left(SheetColors::MaxValueLength - 1) + QChar(0x2026);
    return v;
}

// Adds the values of a list (placed by key) to a result list, in text order, each once.
void AddValues(std::vector<Unread> values, QStringList& list) {
    // Works on its own copy. The mark for important is masked off, so that values appear in the
    // order of the text and not with the important ones last.
    std::sort(values.begin(), values.end(), [](const Unread& a, const Unread& b) {
        return (a.key & ~ImportantKey) < (b.key & ~ImportantKey);
    });
    for (const Unread& u : values) {
        const QString v = Bounded(*u.text);
        // Compared after shortening, so two long values that differ only beyond the limit are
        // listed once. When the list is full, the values earliest in the text are the ones in it.
        if (list.size() < SheetColors::MaxValues && !v.isEmpty() && !list.contains(v))
            list << v;
    }
}

} // namespace

int SheetColors::FoundCount() const {
    return int(std::count(found.begin(), found.end(), true));
}

// The text needs to last only for this call. Text without any usable colour gives a result in
// which no part is found.
SheetColors ReadSheetColors(const QString& text) {
    Sheet sheet;
    Parser(text, sheet, false).Run();

    // At least 1048576 tokens, or twice the length of the text if that is more, so a large sheet
    // without var() does not run out by size alone.
    Budget budget{std::max<qsizetype>(qsizetype(1) << 20, text.size() * 2)};
    std::vector<Read> reads;
    reads.reserve(sheet.declarations.size());
    for (Declaration& d : sheet.declarations) {
        // The declaration is moved in before its effects are read, so the value's text has one
        // owner from here on. Pointers to it are taken only by the cascades below, once the vector
        // no longer grows.
        Read read{std::move(d), {}};
        read.effects = EffectsOf(read.declaration, sheet.customs, budget);
        if (!read.effects.empty())
            reads.push_back(std::move(read));
    }
    sheet.declarations.clear();

    // Both are worked out in full, since each part chooses between them on its own. The candidates
    // still point at texts inside reads.
    const auto unscoped = Cascade(reads, true).Parts();
    const auto any = Cascade(reads, false).Parts();

    SheetColors result;
    std::vector<Unread> unread, translucent;
    for (int i = 0; i < SheetColors::PartCount; ++i) {
        // A rule for the page as a whole goes before one for a class or an id, even if the latter
        // comes later or is important; scoped rules count only for a part that has nothing else.
        Candidate c = unscoped[i].has ? unscoped[i] : any[i];
        // The base colour stands in for the face only, and only when nothing else has coloured it.
        if (i == SheetColors::Face && !c.has) {
            const Candidate& base = unscoped.back().has ? unscoped.back() : any.back();
            c.unread.insert(c.unread.end(), base.unread.begin(), base.unread.end());
            if (base.has) {
                c.has = true;
                c.key = base.key;
                c.colour = base.colour;
                c.text = base.text;
            }
        }
        for (const Unread& u : c.unread)
            if (!c.has || u.key > c.key)
                unread.push_back(u);
        if (!c.has)
            continue;
        result.found[i] = true;
        // Two digits for each channel, filled up with zeros: 12, 0, 255 gives "0C00FF".
        result.codes[i] = QStringLiteral("%1%2%3")
                              .arg(c.colour.rgb.r, 2, 16, QLatin1Char('0'))
                              .arg(c.colour.rgb.g, 2, 16, QLatin1Char('0'))
                              .arg(c.colour.rgb.b, 2, 16, QLatin1Char('0'))
                              .toUpper();
        // Only the winning colour is reported, so a transparency in a value that was overridden is
        // not mentioned.
        if (c.colour.alpha)
            translucent.push_back({c.key, c.text});
    }
    AddValues(unread, result.unread);
    AddValues(translucent, result.translucent);
    return result;
}
