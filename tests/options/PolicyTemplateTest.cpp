// The administrative template against the values the program reads from the policy key: every policy
// names that key and a value the program reads, as the kind the program reads it; every value the program
// reads is in the template; and every text and presentation the definitions name is in the language file.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "SmallXml.h"
#include "common/Sandbox.h"
#include "options/Policy.h"
#include "support/Error.h"

using namespace sweepora;
using namespace sweepora::test;

namespace {

std::unique_ptr<XmlElement> ReadTemplate(const std::wstring& relative) {
    return XmlReader::Parse(ReadFileBytes(FixturePath(L"policies", relative)));
}

const PolicyValue* ProgramValue(const std::string& name) {
    for (const PolicyValue& row : PolicyValues())
        if (ToUtf8(row.name) == name) return &row;
    return nullptr;
}

// The reference a "$(string.X)" or "$(presentation.X)" attribute makes; empty when it makes none.
std::string Reference(const std::string& value, const std::string& table) {
    const std::string head = "$(" + table + ".";
    if (!value.starts_with(head) || !value.ends_with(")")) return {};
    return value.substr(head.size(), value.size() - head.size() - 1);
}

void CollectReferences(const XmlElement& element, const std::string& table, std::set<std::string>& found) {
    for (const auto& [name, value] : element.attributes)
        if (auto id = Reference(value, table); !id.empty()) found.insert(id);
    for (const auto& child : element.children) CollectReferences(*child, table, found);
}

}  // namespace

TEST(PolicyTemplateTest, EveryPolicyWritesAValueTheProgramReadsAsItsKindAndEveryValueIsInTheTemplate) {
    auto admx = ReadTemplate(L"Sweepora.admx");
    ASSERT_EQ(admx->name, "policyDefinitions");
    for (const char* part : {"policyNamespaces", "resources", "categories", "policies"})
        EXPECT_EQ(admx->All(part).size(), 1u) << part;

    std::set<std::string> written;
    const auto policies = admx->All("policy");
    ASSERT_FALSE(policies.empty());
    for (const XmlElement* policy : policies) {
        const std::string name = policy->Attribute("name") ? *policy->Attribute("name") : "";
        SCOPED_TRACE(name);
        ASSERT_TRUE(policy->Attribute("class"));
        EXPECT_TRUE(std::set<std::string>({"Machine", "User", "Both"}).contains(*policy->Attribute("class")));
        ASSERT_TRUE(policy->Attribute("key"));
        EXPECT_EQ(*policy->Attribute("key"), ToUtf8(kPolicyKey));

        size_t values = 0;
        if (const std::string* valueName = policy->Attribute("valueName")) {
            // An on/off policy: 1 enabled, 0 disabled, which the program reads as a switch.
            ++values;
            written.insert(*valueName);
            const PolicyValue* row = ProgramValue(*valueName);
            ASSERT_TRUE(row) << *valueName << " is not read by the program";
            EXPECT_EQ(row->kind, PolicyKind::Switch) << *valueName;
            for (const char* state : {"enabledValue", "disabledValue"}) {
                auto decimals = policy->All(state);
                ASSERT_EQ(decimals.size(), 1u) << state;
                auto numbers = decimals[0]->All("decimal");
                ASSERT_EQ(numbers.size(), 1u);
                EXPECT_EQ(*numbers[0]->Attribute("value"), std::string(state) == "enabledValue" ? "1" : "0");
            }
        }
        for (const auto& elements : policy->All("elements")) {
            for (const auto& element : elements->children) {
                SCOPED_TRACE(element->name);
                if (const std::string* key = element->Attribute("key")) {
                    EXPECT_EQ(*key, ToUtf8(kPolicyKey));
                }
                const std::string* valueName = element->Attribute("valueName");
                ASSERT_TRUE(valueName);
                ++values;
                written.insert(*valueName);
                const PolicyValue* row = ProgramValue(*valueName);
                ASSERT_TRUE(row) << *valueName << " is not read by the program";
                const std::map<std::string, std::set<PolicyKind>> fits = {
                    {"multiText", {PolicyKind::Keys}},
                    {"text", {PolicyKind::Folder}},
                    {"decimal", {PolicyKind::Number}},
                    {"enum", {PolicyKind::Number}},
                    {"boolean", {PolicyKind::Switch}}};
                ASSERT_TRUE(fits.contains(element->name)) << "an element the program cannot read";
                EXPECT_TRUE(fits.at(element->name).contains(row->kind)) << *valueName;
                if (element->name == "decimal") {
                    EXPECT_EQ(*element->Attribute("minValue"), std::to_string(row->lowest)) << *valueName;
                    EXPECT_EQ(*element->Attribute("maxValue"), std::to_string(row->highest)) << *valueName;
                }
                if (element->name == "enum") {
                    std::set<int> offered;
                    for (const XmlElement* number : element->All("decimal")) offered.insert(std::stoi(*number->Attribute("value")));
                    std::set<int> range;
                    for (int n = row->lowest; n <= row->highest; ++n) range.insert(n);
                    EXPECT_EQ(offered, range) << *valueName;
                }
            }
        }
        EXPECT_GT(values, 0u) << "a policy that writes nothing";
    }
    for (const PolicyValue& row : PolicyValues())
        EXPECT_TRUE(written.contains(ToUtf8(row.name))) << ToUtf8(row.name) << " is read but not in the template";
}

TEST(PolicyTemplateTest, TheLanguageFileHoldsEveryTextAndPresentationTheDefinitionsName) {
    auto admx = ReadTemplate(L"Sweepora.admx");
    auto adml = ReadTemplate(L"en-US\\Sweepora.adml");
    ASSERT_EQ(adml->name, "policyDefinitionResources");
    ASSERT_EQ(adml->All("stringTable").size(), 1u);
    ASSERT_EQ(adml->All("presentationTable").size(), 1u);

    std::set<std::string> strings, presentations;
    for (const XmlElement* text : adml->All("string")) strings.insert(*text->Attribute("id"));
    for (const XmlElement* shown : adml->All("presentation")) presentations.insert(*shown->Attribute("id"));
    std::set<std::string> namedStrings, namedPresentations;
    CollectReferences(*admx, "string", namedStrings);
    CollectReferences(*admx, "presentation", namedPresentations);
    for (const std::string& id : namedStrings) EXPECT_TRUE(strings.contains(id)) << id;
    for (const std::string& id : namedPresentations) EXPECT_TRUE(presentations.contains(id)) << id;

    // Each box of a presentation shows an element of its policy.
    for (const XmlElement* policy : admx->All("policy")) {
        const std::string* presentation = policy->Attribute("presentation");
        if (!presentation) continue;
        std::set<std::string> ids;
        for (const auto& elements : policy->All("elements"))
            for (const auto& element : elements->children) ids.insert(*element->Attribute("id"));
        for (const XmlElement* shown : adml->All("presentation")) {
            if (*shown->Attribute("id") != Reference(*presentation, "presentation")) continue;
            for (const auto& box : shown->children) {
                ASSERT_TRUE(box->Attribute("refId")) << box->name;
                EXPECT_TRUE(ids.contains(*box->Attribute("refId"))) << *box->Attribute("refId");
            }
        }
    }
}

TEST(PolicyTemplateTest, TheReaderRefusesWhatIsNotWellFormed) {
    const char* broken[] = {
        "<a><b></a></b>",           // closed by another name
        "<a x=1/>",                 // unquoted attribute
        "<a x='1' x='2'/>",         // repeated attribute
        "<a>fish & chips</a>",      // stray ampersand
        "<a/><b/>",                 // two roots
        "<a x='<'/>",               // "<" in an attribute
        "<a>",                      // never closed
    };
    for (const char* text : broken) EXPECT_THROW(XmlReader::Parse(text), std::runtime_error) << text;
    auto fine = XmlReader::Parse("<?xml version='1.0'?><!-- c --><p:a q:x=\"&lt;&amp;\"><b/>t</p:a>");
    EXPECT_EQ(fine->name, "a");
    EXPECT_EQ(*fine->Attribute("x"), "<&");
    EXPECT_EQ(fine->children.size(), 1u);
}
