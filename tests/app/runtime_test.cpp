#include "runtime/runtime.h"
#include "backends/headless/headless_platform.h"
#include "state/app_controller.h"
#include "state/save_file.h"
#include "state/scenes.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace korvane::testing {
namespace {

// What the probes saw, in order, as "name:event" entries.
std::vector<std::string> g_journal;

class Probe : public AppController {
public:
    explicit Probe(std::string label) : m_label(std::move(label)) { }
    std::string_view name() const override { return m_label; }
    void on_create() override { note("create"); }
    void on_end() override { note("end"); }
    void on_step() override { note("step"); }
    void on_alarm(int alarm) override { note("alarm" + std::to_string(alarm)); }
    void on_tap(Point at) override
    {
        note("tap" + std::to_string(static_cast<int>(at.y)));
        if (m_on_tap)
            m_on_tap(*this);
    }
    void on_draw(Canvas& canvas) override
    {
        note("draw");
        canvas.text(0, 0, 0, m_label);
    }

    std::function<void(Probe&)> m_on_tap;
    using Controller::create;
    using Controller::end_self;
    using Controller::go_to;
    using Controller::restart;
    using Controller::set_alarm;
    using AppController::state;

private:
    void note(const std::string& event) { g_journal.push_back(m_label + ":" + event); }
    std::string m_label;
};

// A runtime whose scenes each open with a probe named after the scene, with
// one resident probe, on the headless platform.
class RuntimeTest : public ::testing::Test {
protected:
    RuntimeTest()
        : m_platform(m_out, { .data_dir = m_folder.path(), .start = { 2026, 1, 1, 8, 0, 0 } })
        , m_save(m_platform.platform().files, m_platform.platform().system)
        , m_context(m_state, m_save)
    {
        g_journal.clear();
        m_runtime = std::make_unique<Runtime>(m_platform.platform(), m_context, &m_platform);
        for (auto [scene, name] : { std::pair { scenes::rm_start, "rm_start" }, { scenes::rm_training, "rm_training" },
                 { scenes::rm_prize, "rm_prize" }, { scenes::rm_record, "rm_record" }, { scenes::rm_setting, "rm_setting" } })
            m_runtime->add_scene(scene, name, [name = std::string(name)](Runtime& runtime) { runtime.create<Probe>(name); });
        m_runtime->set_residents([this](Runtime& runtime, Runtime::Start start) {
            runtime.create_resident<Probe>(start == Runtime::Start::Launch ? "resident" : "resident-again");
            ++m_resident_creations;
        });
        m_runtime->start(scenes::rm_start);
    }

    Probe& screen() { return *static_cast<Probe*>(m_runtime->find(m_runtime->scene_name(m_runtime->scene()))); }
    void tap(double y)
    {
        m_runtime->post(TapEvent { { 320, y } });
        m_runtime->run_frame();
    }
    std::vector<std::string> journal_since(size_t start) const { return { g_journal.begin() + static_cast<long>(start), g_journal.end() }; }

    TempFolder m_folder;
    std::ostringstream m_out;
    HeadlessPlatform m_platform;
    AppState m_state;
    SaveFile m_save;
    AppContext m_context;
    std::unique_ptr<Runtime> m_runtime;
    int m_resident_creations { 0 };
};

TEST_F(RuntimeTest, StartCreatesResidentsThenTheFirstScene)
{
    EXPECT_EQ(g_journal, (std::vector<std::string> { "resident:create", "rm_start:create" }));
    EXPECT_EQ(m_out.str(), "create resident\nscene rm_start\ncreate rm_start\n");
    EXPECT_EQ(m_runtime->frame_number(), 0u);
}

TEST_F(RuntimeTest, FrameRunsInputThenAlarmsThenStepsThenDrawing)
{
    screen().set_alarm(0, 1);
    auto const start = g_journal.size();
    tap(10);
    EXPECT_EQ(journal_since(start),
        (std::vector<std::string> { "resident:tap10", "rm_start:tap10", "rm_start:alarm0", "resident:step", "rm_start:step",
            "resident:draw", "rm_start:draw" }));
}

TEST_F(RuntimeTest, AControllerCreatedDuringATapDoesNotReceiveThatTap)
{
    screen().m_on_tap = [](Probe& self) {
        self.create<Probe>("next");
        self.end_self();
    };
    tap(100);
    auto const start = g_journal.size();
    tap(200);
    EXPECT_EQ(journal_since(start)[1], "next:tap200") << "the new screen reacts from the next tap on";
    EXPECT_EQ(std::count(g_journal.begin(), g_journal.end(), "next:tap100"), 0);
    EXPECT_EQ(std::count(g_journal.begin(), g_journal.end(), "rm_start:tap200"), 0) << "an ended controller receives nothing";
}

TEST_F(RuntimeTest, AlarmArmedWithNFramesFiresInTheNthFrameAfter)
{
    // Armed at start (frame 0) with 15: fires in frame 15, not 14.
    screen().set_alarm(1, 15);
    for (int frame = 1; frame <= 14; ++frame)
        m_runtime->run_frame();
    EXPECT_EQ(std::count(g_journal.begin(), g_journal.end(), "rm_start:alarm1"), 0);
    m_runtime->run_frame();
    EXPECT_EQ(std::count(g_journal.begin(), g_journal.end(), "rm_start:alarm1"), 1);
    // Arming from a tap in frame 15 counts from frame 15.
    screen().m_on_tap = [](Probe& self) { self.set_alarm(0, 2); };
    tap(1);
    m_runtime->run_frame();
    EXPECT_EQ(std::count(g_journal.begin(), g_journal.end(), "rm_start:alarm0"), 0);
    m_runtime->run_frame();
    EXPECT_EQ(std::count(g_journal.begin(), g_journal.end(), "rm_start:alarm0"), 1);
}

TEST_F(RuntimeTest, SceneChangeTakesEffectAtTheEndOfTheFrameAndKeepsResidents)
{
    screen().m_on_tap = [](Probe& self) { self.go_to(scenes::rm_record); };
    auto const start = g_journal.size();
    tap(1);
    EXPECT_EQ(journal_since(start),
        (std::vector<std::string> { "resident:tap1", "rm_start:tap1", "resident:step", "rm_start:step", "resident:draw",
            "rm_start:draw", "rm_start:end", "rm_record:create" }));
    EXPECT_EQ(m_runtime->scene(), scenes::rm_record);
    EXPECT_EQ(m_runtime->controller_names(), (std::vector<std::string_view> { "resident", "rm_record" }));
}

TEST_F(RuntimeTest, RestartEndsEverythingKeepsTheSharedValuesAndStartsAgain)
{
    m_state.credit = 3000;
    m_state.progress = 232;
    screen().m_on_tap = [](Probe& self) { self.restart(); };
    m_runtime->go_to(scenes::rm_setting);
    tap(1);
    EXPECT_EQ(m_runtime->scene(), scenes::rm_start) << "a restart wins over a scene change of the same frame";
    EXPECT_EQ(m_runtime->controller_names(), (std::vector<std::string_view> { "resident-again", "rm_start" }));
    EXPECT_EQ(m_resident_creations, 2);
    EXPECT_EQ(m_state.credit, 3000);
    EXPECT_EQ(m_state.progress, 232);
}

TEST_F(RuntimeTest, TheCurrentColourCarriesAcrossFramesAndScenesUntilRestart)
{
    screen().m_on_tap = [](Probe& self) { self.go_to(scenes::rm_prize); };
    struct Painter final : Controller {
        std::string_view name() const override { return "painter"; }
        void on_draw(Canvas& c) override { c.set_colour(colours::violet); }
    };
    m_runtime->create<Painter>();
    tap(1);
    m_runtime->run_frame();
    auto const commands = m_runtime->draw_list().commands();
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.front().colour, colours::violet) << "the resident draws first, in the colour the painter left";
    m_runtime->restart();
    m_runtime->run_frame();
    m_runtime->run_frame();
    EXPECT_EQ(m_runtime->draw_list().commands().front().colour, colours::black);
}

}
}
