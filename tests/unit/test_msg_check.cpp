/*
 * Checks that the classifier picks a message kind from the element name after the second "<" of
 * the text, where the first "<" normally opens the XML declaration. It also checks that each root
 * name's index maps back to itself.
 */
#include <OrvMsgCheck.h>

#include <gtest/gtest.h>

namespace {

TEST(MsgCheck, ClassifiesByRootName)
{
    const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>";
    // The name must match whole: "Capx" is unknown though "Cap" is index 3, and a blank right
    // after "<" reads as an empty name.
    const struct
    {
        std::string body;
        int expected;
    } cases[] = {
        {decl + "<CapList><Cap i=\"1\"/></CapList>", 2},
        {decl + "<Cap i=\"1\"/>", 3},
        {decl + "<BroadcastList/>", 0},
        {decl + "<MicGroup>", 51},
        {decl + "<PlanTask t=\"x\">", 48},
        {decl + "<Unknown/>", 52},
        {decl + "<Capx/>", 52},
        {"", 52},
        {decl, 52},            // no second "<"
        {decl + "< Cap/>", 52}, // empty name
        {"<TaskList><Task/></TaskList>", 11}, // no declaration: the second "<" is the child
    };
    for (const auto &c : cases)
        EXPECT_EQ(OrvMsgCheck::classify(c.body), c.expected) << c.body;
}

TEST(MsgCheck, EveryRootNameMapsToItsIndex)
{
    // Indices 0 to 51 each have a name and 52 has none, so 52 also serves as the unknown result;
    // "<?xml?>" supplies the first "<".
    for (int i = 0; i < 52; ++i) {
        const std::string body = std::string("<?xml?><") + OrvMsgCheck::rootName(i) + ">";
        EXPECT_EQ(OrvMsgCheck::classify(body), i) << OrvMsgCheck::rootName(i);
    }
    EXPECT_EQ(OrvMsgCheck::rootName(52), nullptr);
}

} // namespace
