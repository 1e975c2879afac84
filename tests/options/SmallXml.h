#pragma once
// A small XML reader for the administrative template: elements, attributes, text, comments, the
// declaration and the five named entities and character references. Anything it cannot read as
// well-formed XML (a tag closed by another name, an unquoted or repeated attribute, a stray "<" or "&",
// more than one root) raises std::runtime_error naming the offset.
#include <cctype>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace sweepora::test {

struct XmlElement {
    std::string name;  // without its namespace prefix
    std::vector<std::pair<std::string, std::string>> attributes;  // values with entities resolved
    std::vector<std::unique_ptr<XmlElement>> children;

    // The attribute's value; nullptr when it has none.
    const std::string* Attribute(const std::string& attribute) const {
        for (const auto& [key, value] : attributes)
            if (key == attribute) return &value;
        return nullptr;
    }
    // Every element below this one (at any depth) of that name.
    void Collect(const std::string& wanted, std::vector<const XmlElement*>& found) const {
        for (const auto& child : children) {
            if (child->name == wanted) found.push_back(child.get());
            child->Collect(wanted, found);
        }
    }
    std::vector<const XmlElement*> All(const std::string& wanted) const {
        std::vector<const XmlElement*> found;
        Collect(wanted, found);
        return found;
    }
};

class XmlReader {
public:
    static std::unique_ptr<XmlElement> Parse(const std::string& text) {
        XmlReader reader(text);
        return reader.Document();
    }

private:
    explicit XmlReader(const std::string& text) : text_(text) {}

    [[noreturn]] void Fail(const std::string& what) const {
        throw std::runtime_error(what + " at offset " + std::to_string(at_));
    }
    bool Ahead(const char* literal) const { return text_.compare(at_, std::char_traits<char>::length(literal), literal) == 0; }
    void Skip(const char* literal) {
        if (!Ahead(literal)) Fail(std::string("expected \"") + literal + "\"");
        at_ += std::char_traits<char>::length(literal);
    }
    void SkipBlanks() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\r' || text_[at_] == '\n')) ++at_;
    }
    void SkipPast(const char* end) {
        size_t found = text_.find(end, at_);
        if (found == std::string::npos) Fail(std::string("no \"") + end + "\"");
        at_ = found + std::char_traits<char>::length(end);
    }
    // Comments, processing instructions and blanks between elements.
    void SkipMisc() {
        for (;;) {
            SkipBlanks();
            if (Ahead("<!--")) {
                SkipPast("-->");
            } else if (Ahead("<?")) {
                SkipPast("?>");
            } else {
                return;
            }
        }
    }
    std::string Name() {
        size_t begin = at_;
        auto nameChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' || c == ':'; };
        while (at_ < text_.size() && nameChar(text_[at_])) ++at_;
        if (at_ == begin || std::isdigit(static_cast<unsigned char>(text_[begin]))) Fail("expected a name");
        return text_.substr(begin, at_ - begin);
    }
    static std::string Local(const std::string& name) {
        size_t colon = name.find(':');
        return colon == std::string::npos ? name : name.substr(colon + 1);
    }
    std::string Entity() {
        static const std::pair<const char*, char> named[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
        for (const auto& [entity, c] : named)
            if (Ahead(entity)) {
                at_ += std::char_traits<char>::length(entity);
                return std::string(1, c);
            }
        if (Ahead("&#")) {
            size_t end = text_.find(';', at_);
            if (end == std::string::npos || end == at_ + 2) Fail("a broken character reference");
            at_ = end + 1;
            return "?";
        }
        Fail("a stray \"&\"");
    }
    std::string Text(char end) {
        std::string text;
        while (at_ < text_.size() && text_[at_] != end) {
            if (text_[at_] == '<' && end != '<') Fail("\"<\" inside an attribute");
            if (text_[at_] == '&')
                text += Entity();
            else
                text += text_[at_++];
        }
        if (at_ >= text_.size()) Fail("the text runs to the end");
        return text;
    }
    std::unique_ptr<XmlElement> Element() {
        Skip("<");
        auto element = std::make_unique<XmlElement>();
        const std::string name = Name();
        element->name = Local(name);
        for (;;) {
            SkipBlanks();
            if (Ahead("/>")) {
                at_ += 2;
                return element;
            }
            if (Ahead(">")) {
                ++at_;
                break;
            }
            std::string attribute = Name();
            SkipBlanks();
            Skip("=");
            SkipBlanks();
            if (at_ >= text_.size() || (text_[at_] != '"' && text_[at_] != '\'')) Fail("an unquoted attribute");
            char quote = text_[at_++];
            std::string value = Text(quote);
            ++at_;
            if (element->Attribute(Local(attribute))) Fail("a repeated attribute " + attribute);
            element->attributes.emplace_back(Local(attribute), value);
        }
        for (;;) {
            Text('<');
            if (Ahead("<!--")) {
                SkipPast("-->");
            } else if (Ahead("</")) {
                at_ += 2;
                if (Name() != name) Fail("</...> closes another element than <" + name + ">");
                SkipBlanks();
                Skip(">");
                return element;
            } else {
                element->children.push_back(Element());
            }
        }
    }
    std::unique_ptr<XmlElement> Document() {
        if (text_.starts_with("\xEF\xBB\xBF")) at_ = 3;
        SkipMisc();
        auto root = Element();
        SkipMisc();
        if (at_ != text_.size()) Fail("something after the root element");
        return root;
    }

    const std::string& text_;
    size_t at_ = 0;
};

}  // namespace sweepora::test
