#include "backends/stand_ins/stand_in_facebook.h"

#include <gtest/gtest.h>

#include <map>

namespace korvane::testing {
namespace {

// Files in memory; a name in `unreadable` cannot be read, as a link or a FIFO in a folder.
class MemoryStore final : public FileStore {
public:
    ErrorOr<FolderClaim> claim() override { return FolderClaim::Held; }
    ErrorOr<std::optional<FileStamp>> stamp(std::string_view) override { return std::optional<FileStamp> {}; }
    ErrorOr<std::optional<std::string>> read(std::string_view name) override
    {
        if (unreadable == name)
            return Error { std::string(name) + " is not a plain file" };
        auto found = files.find(std::string(name));
        return found == files.end() ? std::optional<std::string> {} : std::optional<std::string>(found->second);
    }
    ErrorOr<void> replace(std::string_view name, std::string_view contents) override
    {
        files[std::string(name)] = contents;
        return {};
    }
    ErrorOr<void> remove(std::string_view name) override
    {
        files.erase(std::string(name));
        return {};
    }
    ErrorOr<void> rename(std::string_view from, std::string_view to) override
    {
        auto found = files.find(std::string(from));
        if (found == files.end() || files.contains(std::string(to)))
            return Error { "cannot rename " + std::string(from) };
        files[std::string(to)] = found->second;
        files.erase(found);
        return {};
    }

    std::map<std::string, std::string> files;
    std::string unreadable;
};

struct AskingView final : LoginView {
    void ask_login(std::string_view permissions) override { asked.emplace_back(permissions); }
    std::vector<std::string> asked;
};

class StandInFacebookTest : public ::testing::Test {
protected:
    std::unique_ptr<StandInFacebook> launch()
    {
        auto facebook = std::make_unique<StandInFacebook>(m_files, m_view, [this](std::string_view line) { m_logs.emplace_back(line); });
        facebook->load();
        return facebook;
    }

    MemoryStore m_files;
    AskingView m_view;
    std::vector<std::string> m_logs;
};

TEST_F(StandInFacebookTest, ALoginAsksOnceAndIsPendingUntilAnswered)
{
    auto facebook = launch();
    facebook->answer(LoginChoice::Allow);
    EXPECT_EQ(facebook->login_status(), LoginStatus::Idle) << "no dialog was open";
    facebook->log_in({ "publish_stream", "email" });
    facebook->log_in({ "publish_stream" });
    EXPECT_EQ(m_view.asked, std::vector<std::string> { "publish_stream, email" }) << "one dialog at a time";
    EXPECT_EQ(facebook->login_status(), LoginStatus::Pending);
    facebook->answer(LoginChoice::Deny);
    EXPECT_EQ(facebook->login_status(), LoginStatus::Denied);
    facebook->log_in({});
    EXPECT_EQ(m_view.asked.back(), "none");
}

TEST_F(StandInFacebookTest, AnAllowedLoginIsWrittenWithALineBreakAndForgottenWhenDenied)
{
    auto facebook = launch();
    facebook->log_in({ "publish_stream" });
    facebook->answer(LoginChoice::Allow);
    EXPECT_EQ(m_files.files.at(std::string(StandInFacebook::login_name)), "allowed\n");
    EXPECT_EQ(launch()->login_status(), LoginStatus::Authorised);
    facebook->log_in({ "publish_stream" });
    facebook->answer(LoginChoice::Deny);
    EXPECT_FALSE(m_files.files.contains(std::string(StandInFacebook::login_name)));
    EXPECT_EQ(launch()->login_status(), LoginStatus::Idle);
}

TEST_F(StandInFacebookTest, ALoginStoredWithOrWithoutItsLineBreakIsRemembered)
{
    struct Case {
        std::optional<std::string> stored;
        LoginStatus status;
    };
    for (auto const& c : std::vector<Case> {
             { "allowed\n", LoginStatus::Authorised },
             { "allowed", LoginStatus::Authorised },
             { std::nullopt, LoginStatus::Idle },
             { "", LoginStatus::Idle },
             { "allowed\n\n", LoginStatus::Idle },
             { "allowedx", LoginStatus::Idle },
             { "denied\n", LoginStatus::Idle },
         }) {
        m_files.files.clear();
        if (c.stored)
            m_files.files[std::string(StandInFacebook::login_name)] = *c.stored;
        EXPECT_EQ(launch()->login_status(), c.status) << (c.stored ? *c.stored : "(none)");
    }
}

TEST_F(StandInFacebookTest, EachPostIsOneJsonLineInTheOutbox)
{
    auto facebook = launch();
    facebook->graph_request("me/feed", "POST", { { "message", "Level 3 \"done\"\r\nyes" }, { "name", "Korvane \xE2\x80\x99" } });
    facebook->graph_request("me/feed", "POST", {});
    EXPECT_EQ(m_files.files.at(std::string(StandInFacebook::outbox_name)),
        "{\"path\":\"me/feed\",\"method\":\"POST\",\"fields\":{\"message\":\"Level 3 \\\"done\\\"\\r\\nyes\",\"name\":\"Korvane \xE2\x80\x99\"}}\n"
        "{\"path\":\"me/feed\",\"method\":\"POST\",\"fields\":{}}\n");
}

TEST_F(StandInFacebookTest, AnOutboxThatCannotBeReadIsKeptAndSaidSo)
{
    m_files.unreadable = StandInFacebook::outbox_name;
    m_files.files[std::string(StandInFacebook::outbox_name)] = "not the app's";
    launch()->graph_request("me/feed", "POST", {});
    EXPECT_EQ(m_files.files.at(std::string(StandInFacebook::outbox_name)), "not the app's");
    ASSERT_EQ(m_logs.size(), 1u);
    EXPECT_NE(m_logs[0].find("not a plain file"), std::string::npos) << m_logs[0];
}

}
}
