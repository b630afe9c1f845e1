// Levels: the level list and its defaults, the manager's reply and push entries, and the level
// store's lookups.
#include "test_task_support.h"

#include <LevelStore.h>
#include <OrvLevelManage.h>
#include <OrvViewBaseCtr.h>

#include <gtest/gtest.h>

using namespace tasktest;

namespace {

// Every XML document in these tests starts with this declaration.
const std::string kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>";

// Counts only whole-list notifications. The per-item notifications are ignored.
class CountingView : public OrvViewBaseCtr
{
public:
    void notifyListChanged() override { ++lists; }
    void notifyAdded(int) override {}
    void notifyRemoved(int) override {}
    void notifyUpdated(int) override {}
    int lists = 0;
};

TEST(LevelList, DefaultsAndNames)
{
    std::vector<OrvLevel> levels;
    // 32 ASCII bytes followed by one three-byte UTF-8 character. The stored name keeps just the 32
    // ASCII bytes, because the length limit falls inside that character and the whole character is
    // dropped.
    const std::string longName = std::string(32, 'n') + "级"; // 35 bytes
    ASSERT_TRUE(orv::task::parseLevelList(
        kDecl + "<LevelList><Level id=\"2\" name=\"" + longName +
            "\" lv=\"30\" type=\"4\"/><Level/><Level id=\"70000\" lv=\"-5\"/></LevelList>",
        &levels));
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_EQ(levels[0].id, 2);
    EXPECT_EQ(levels[0].name, std::string(32, 'n')); // never half a character
    EXPECT_EQ(levels[0].level, 30);
    EXPECT_EQ(levels[0].type, 4);
    // A `Level` element with no attributes still yields an entry, with default id -1, level 10 and
    // type 1.
    EXPECT_EQ(levels[1].id, -1);
    EXPECT_EQ(levels[1].level, 10);
    EXPECT_EQ(levels[1].type, 1);
    // 70,000 is beyond the 16-bit signed range and is clamped to 32,767. A negative level is kept
    // as given.
    EXPECT_EQ(levels[2].id, 32767); // out of range saturates
    EXPECT_EQ(levels[2].level, -5);

    // A document whose root is not `LevelList` is refused, and so is an unclosed `LevelList`.
    EXPECT_FALSE(orv::task::parseLevelList(kDecl + "<Level id=\"1\"/>", &levels));
    EXPECT_FALSE(orv::task::parseLevelList(kDecl + "<LevelList>", &levels));
}

TEST(LevelStoreTest, LookupsAndDeliveries)
{
    OrvManageCenter center;
    orvInstallTaskManagers(&center);
    LevelStore store(&center);
    CountingView view;
    store.setViewInterface(&view);
    OrvLevel found;
    // `find` looks an entry up by type and returns -1 until a list has been delivered.
    EXPECT_EQ(store.find(4, &found), -1); // nothing delivered yet

    auto *m = center.managerAs<OrvLevelManage>(OrvManageCenter::LevelManage);
    ASSERT_NE(m, nullptr);
    const std::string list = kDecl +
                             "<LevelList><Level id=\"1\" type=\"4\" lv=\"20\"/>"
                             "<Level id=\"2\" type=\"4\" lv=\"30\"/><Level id=\"3\"/></LevelList>";
    // A reply of kind 144 is what delivers a level list into the store.
    onWorker([&] { m->onReplySuccess(144, list); });
    EXPECT_EQ(store.find(4, &found), 0);
    // `find` returns the first entry of the asked type in list order. Entry 3 has no type, so the
    // default type 1 makes `find(1)` hit it.
    EXPECT_EQ(found.id, 1); // the first of two entries of type 4
    EXPECT_EQ(store.find(1, &found), 0);
    EXPECT_EQ(found.id, 3);
    EXPECT_EQ(store.find(5, &found), -1);
    EXPECT_EQ(view.lists, 1);

    // Pushes arrive through the set-message entry; a "Level" root is taken but delivers nothing.
    onWorker([&] {
        EXPECT_TRUE(
            m->onPush("LevelList_", kDecl + "<LevelList><Level id=\"8\" type=\"5\"/></LevelList>"));
        EXPECT_TRUE(m->onSetMessage(kDecl + "<Level id=\"9\" type=\"4\"/>"));
        EXPECT_FALSE(m->onSetMessage(kDecl + "<TaskList/>"));
        m->onReplySuccess(145, list); // only 144 carries data
    });
    // The push replaced the whole list: type 4 is gone, and type 5 is entry 8. The `Level`-rooted
    // set-message and reply 145 changed nothing. The list count of 2 shows that only the push
    // notified the view.
    EXPECT_EQ(store.find(4, &found), -1);
    EXPECT_EQ(store.find(5, &found), 0);
    EXPECT_EQ(found.id, 8);
    EXPECT_EQ(view.lists, 2);
}

TEST(TaskInstall, ManagersInTheirSlots)
{
    OrvManageCenter center;
    orvInstallTaskManagers(&center);
    using C = OrvManageCenter;
    // Each slot paired with the name its installed manager must report.
    const struct
    {
        int slot;
        const char *name;
    } expected[] = {{C::BroadcastManage, "Broadcast"}, {C::RegionManage, "Region"},
                    {C::LevelManage, "Level"},         {C::PlayTaskManage, "Task"},
                    {C::PlanManage, "PlanTask"},       {C::SsTaskManage, "SoundSource"},
                    {C::SchemeManage, "Scheme"}};
    for (const auto &s : expected) {
        ASSERT_NE(center.manager(s.slot), nullptr) << s.name;
        EXPECT_EQ(center.manager(s.slot)->name(), s.name);
    }
    // Slots outside the task subsystem stay empty. `orvTasksCenter` returns the center installed
    // last, and installing with null keeps that center.
    EXPECT_EQ(center.manager(C::TerminalManage), nullptr); // other subsystems' slots stay free
    EXPECT_EQ(orvTasksCenter(), &center);
    orvInstallTaskManagers(nullptr); // ignored
    EXPECT_EQ(orvTasksCenter(), &center);
}

} // namespace
