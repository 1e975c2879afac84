// Clearing the change journal: the calls the volume gets, in their order, with what the journal had. No
// change journal can be made outside Windows (Wine answers none of these calls), so a stand-in volume
// answers and records them.
#include <gmock/gmock.h>

#include "wipe/ChangeJournal.h"

namespace sweepora::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class RecordingJournal : public JournalControl {
public:
    DWORD queryAnswer = 0, deleteAnswer = 0, createAnswer = 0;
    std::vector<std::string> calls;

    DWORD Query(USN_JOURNAL_DATA& data) override {
        calls.push_back("query");
        data.UsnJournalID = 0x1234;
        data.MaximumSize = 32 << 20;
        data.AllocationDelta = 8 << 20;
        return queryAnswer;
    }
    DWORD Delete(const DELETE_USN_JOURNAL_DATA& request) override {
        calls.push_back("delete " + std::to_string(request.UsnJournalID) + " flags " + std::to_string(request.DeleteFlags));
        return deleteAnswer;
    }
    DWORD Create(const CREATE_USN_JOURNAL_DATA& request) override {
        calls.push_back("create " + std::to_string(request.MaximumSize) + " " + std::to_string(request.AllocationDelta));
        return createAnswer;
    }
};

const std::string kDelete = "delete 4660 flags " + std::to_string(USN_DELETE_FLAG_DELETE | USN_DELETE_FLAG_NOTIFY);
const std::string kCreate = "create " + std::to_string(32 << 20) + " " + std::to_string(8 << 20);

TEST(ChangeJournal, IsDeletedWaitingForItsEndThenMadeAgainWithTheSizesItHad) {
    RecordingJournal journal;
    EXPECT_EQ(ClearChangeJournal(L"D:\\", journal), L"");
    EXPECT_THAT(journal.calls, ElementsAre("query", kDelete, kCreate));
}

TEST(ChangeJournal, StopsAtTheFirstRefusalAndSaysWhatIsLeft) {
    struct Case {
        const char* what;
        DWORD query, deletion, creation;
        std::vector<std::string> calls;
        std::wstring says;  // empty: no error
    } cases[] = {
        {"no journal on the volume", ERROR_JOURNAL_NOT_ACTIVE, 0, 0, {"query"}, L""},
        {"not readable", ERROR_ACCESS_DENIED, 0, 0, {"query"}, L"Cannot read the change journal of D:\\"},
        {"not deleted", 0, ERROR_ACCESS_DENIED, 0, {"query", kDelete}, L"Cannot clear the change journal of D:\\"},
        {"not made again", 0, 0, ERROR_DISK_FULL, {"query", kDelete, kCreate}, L"could not be started again"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingJournal journal;
        journal.queryAnswer = c.query;
        journal.deleteAnswer = c.deletion;
        journal.createAnswer = c.creation;
        const std::wstring error = ClearChangeJournal(L"D:\\", journal);
        EXPECT_EQ(journal.calls, c.calls);
        if (c.says.empty())
            EXPECT_EQ(error, L"");
        else
            EXPECT_THAT(error, HasSubstr(c.says));
    }
}

}  // namespace
}  // namespace sweepora::test
