/*
 * Drives a strict markup tokenizer over one text and turns its tokens into calls on the caller's
 * XmlEvents. Run pulls tokens and hands them to Take, which passes start tags on to Open; the
 * stack of open names pairs an end tag with its start. Trouble is recorded as a status in the
 * shared result, and the loop looks at it before it pulls another token.
 */
#include "platform/swfplayer/script/xml/XmlParser.h"

#include <algorithm>
#include <vector>

#include "platform/WorkCheckpoint.h"
#include "platform/swfplayer/display/MarkupTokenizer.h"

namespace swfplayer::script {

namespace {

using namespace xmlstatus;
using Tokenizer = MarkupTokenizer<char16_t>;

int StatusOf(MarkupFault fault) {
    switch (fault) {
        case MarkupFault::kProcessing:
            return kXmlDecl;
        case MarkupFault::kComment:
            return kComment;
        case MarkupFault::kCdata:
            return kCdata;
        case MarkupFault::kDeclaration:
            return kDocType;
        case MarkupFault::kAttribute:
            return kAttribute;
        default:
            return kElement;
    }
}

class Parser {
  public:
    Parser(std::u16string_view s, bool ignoreWhite, XmlEvents& events, XmlBounds bounds)
        : tokens_(s, MarkupRules::kStrict), ignoreWhite_(ignoreWhite), events_(events), bounds_(bounds) {}

    XmlParseResult Run() {
        while (result_.status == kOk) {
            const std::size_t from = tokens_.Position();
            const Tokenizer::Token t = tokens_.Next();
            if (t.kind == Tokenizer::Kind::kDone) break;
            Take(t);
            // Work is charged by how far the tokenizer moved; the 1 added keeps the charge above
            // zero for a token that moved nothing.
            platform::Checkpoint(tokens_.Position() - from + 1);
        }
        // Elements still open count only when nothing failed before, so an earlier status is kept.
        if (result_.status == kOk && open_ > 0) result_.status = kUnclosed;
        return result_;
    }

  private:
    void Fail(int status) { result_.status = status; }

    // Counts elements, text and CDATA alike, before their event is sent: with a bound of 3 the
    // fourth fails and is not reported.
    bool Node() {
        if (++nodes_ > bounds_.nodes) {
            Fail(kMemory);
            return false;
        }
        return true;
    }

    void Take(const Tokenizer::Token& t) {
        switch (t.kind) {
            case Tokenizer::Kind::kText:
                // Tested before entities are decoded, so a space written as an entity still makes
                // a node. An empty text passes all_of and is dropped too.
                if (ignoreWhite_ && std::all_of(t.text.begin(), t.text.end(), IsMarkupSpace)) return;
                if (Node()) events_.Text(DecodeEntities(t.text));
                return;
            case Tokenizer::Kind::kCdata:
                if (Node()) events_.Text(std::u16string(t.text));
                return;
            case Tokenizer::Kind::kProcessing:
                if (t.text.size() >= 5 && (t.text.substr(2, 3) == u"xml" || t.text.substr(2, 3) == u"XML")) {
                    result_.xmlDecl = t.text;
                    result_.hasXmlDecl = true;
                }
                return;
            case Tokenizer::Kind::kDeclaration:
                result_.docTypeDecl = t.text;
                result_.hasDocType = true;
                return;
            case Tokenizer::Kind::kEnd:
                // Also keeps names_.back() below from being called on an empty stack.
                if (open_ == 0) return Fail(kUnopened);
                // A name open further out leaves the inner ones unclosed; one never opened is
                // a close without an open.
                if (t.name != names_.back())
                    return Fail(std::find(names_.begin(), names_.end(), t.name) != names_.end() ? kUnclosed
                                                                                                : kUnopened);
                names_.pop_back();
                --open_;
                events_.Close();
                return;
            case Tokenizer::Kind::kStart:
                return Open(t);
            case Tokenizer::Kind::kFault:
                return Fail(StatusOf(t.fault));
            default:
                return;
        }
    }

    void Open(const Tokenizer::Token& t) {
        if (!Node()) return;
        // An empty element nests nothing, so it may still come at the full depth. The check stands
        // before events_.Open, so a refused element is not reported half open.
        if (!t.empty && open_ >= bounds_.depth) return Fail(kMemory);
        std::u16string name(t.name);
        events_.Open(name);
        for (const Tokenizer::Attribute& a : t.attributes) events_.Attribute(a.name, DecodeEntities(a.value));
        events_.Opened();
        if (t.empty) {
            events_.Close();
            return;
        }
        names_.push_back(std::move(name));
        ++open_;
    }

    Tokenizer tokens_;
    bool ignoreWhite_;
    XmlEvents& events_;
    XmlBounds bounds_;
    std::size_t nodes_ = 0;
    int open_ = 0;
    std::vector<std::u16string> names_;
    XmlParseResult result_;
};

}  // namespace

XmlParseResult ParseXml(std::u16string_view text, bool ignoreWhite, XmlEvents& events, XmlBounds bounds) {
    return Parser(text, ignoreWhite, events, bounds).Run();
}

std::u16string XmlEscape(std::u16string_view text) {
    std::u16string out;
    AppendEscaped(out, text);
    return out;
}

}  // namespace swfplayer::script
