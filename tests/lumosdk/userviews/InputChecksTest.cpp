// The account views' input checks as one table: user names, passwords (the pattern before
// emptiness), invite codes and the new password of a password change, each the message its field
// shows or none; lengths in UTF-16 units.
#include <gtest/gtest.h>

#include <functional>

#include "LumoUserVC.h"

// Runs four check functions over one table, each row pairing a function with an input and the
// message it must return. The functions share one signature, so a single loop calls whichever the
// row points at and compares the answer. A check that finds nothing wrong returns an empty
// optional, which is turned into a marker string so that both outcomes compare as text. Rows are
// independent of each other and may be added in any order.
TEST(InputChecks, EachTextGetsItsFirstFailingRule)
{
    using Check = std::function<std::optional<std::string>(const std::string&)>;
    const Check name = LumoUserVC::checkName;
    const Check pwd = LumoUserVC::checkPwd;
    const Check invite = LumoUserVC::checkInviteCode;
    const Check fresh = LumoUserVC::checkNewPwd;
    // Stands for an empty optional. It differs from an empty string, so a check that returned an
    // empty message instead of no message would still fail its row.
    const std::string none = "<none>";
    // Length rows count UTF-16 units, not bytes: two four-byte characters are eight bytes but four
    // units, so they get the too-short message. A row that breaks two rules pins their order, as
    // "a&b" does with its three units and its refused sign.
    const struct
    {
        const char* what;
        // Points at one of the four locals above, which must therefore outlive the table.
        const Check* check;
        std::string text;
        std::string message;
    } cases[] = {
        { "name empty", &name, "", "用户名不能为空！" },
        { "name of four letters", &name, "abcd", "用户名不能小于5位" },
        { "name: letter, digits, underscore", &name, "a1_23", none },
        { "name: a mobile number", &name, "13800138000", none },
        { "name: 1 and nine digits", &name, "1380013800", "用户名格式错误！" },
        { "name: 1 and eleven digits", &name, "138001380001", "用户名格式错误！" },
        { "name: six starting with a digit", &name, "2abcde", "用户名格式错误！" },
        { "name of 21 letters", &name, std::string(21, 'a'), "用户名不能大于20位" },
        { "name of 20 letters", &name, std::string(20, 'a'), none },
        { "name with a space", &name, "abc de", "用户名格式错误！" },
        { "name with a line end after it", &name, "abcde\n", "用户名格式错误！" },
        { "name in ideographs", &name, "中文用户名字", "用户名格式错误！" },
        { "name not UTF-8", &name, "abcd\xff", "用户名格式错误！" },
        { "password with a space", &pwd, "abc de", "密码格式错误" },
        { "password: a lone space", &pwd, " ", "密码格式错误" },
        { "password with an ideograph", &pwd, "abc中de", "密码格式错误" },
        { "password empty", &pwd, "", "密码不能为空！" },
        { "password of four letters", &pwd, "abcd", "密码长度少于5位数" },
        { "password of five", &pwd, "ab&c=", none },
        { "password of 21 letters", &pwd, std::string(21, 'a'), "密码长度大于20位数" },
        // Two UTF-16 units each: three such characters count six.
        { "password of three four-byte characters", &pwd, "\xf0\x9f\x98\x80\xf0\x9f\x98\x80\xf0\x9f\x98\x80", none },
        { "password of two four-byte characters", &pwd, "\xf0\x9f\x98\x80\xf0\x9f\x98\x80", "密码长度少于5位数" },
        { "password not UTF-8", &pwd, "abcde\xc3", "密码格式错误" },
        { "invite empty", &invite, "", "请输入邀请码" },
        { "invite of 32 letters", &invite, std::string(32, 'a'), none },
        { "invite of 33 letters", &invite, std::string(33, 'a'), "邀请码格式错误" },
        { "invite starting with _", &invite, "_abc", "邀请码格式错误" },
        { "invite starting with a digit", &invite, "9a_b", none },
        { "invite with a dash", &invite, "ab-c", "邀请码格式错误" },
        { "new password with &", &fresh, "ab&cd1", "密码格式错误" },
        { "new password with =", &fresh, "ab=cd1", "密码格式错误" },
        { "new password with %", &fresh, "ab%cd1", "密码格式错误" },
        { "new password with +", &fresh, "ab+cd1", "密码格式错误" },
        { "new password fine", &fresh, "ab#cd1", none },
        { "new password short: the common rule first", &fresh, "a&b", "密码长度少于5位数" },
    };
    for (const auto& c : cases) {
        const std::optional<std::string> got = (*c.check)(c.text);
        // EXPECT lets the later rows run after a mismatch, and the row's text names the one that
        // failed.
        EXPECT_EQ(c.message, got ? *got : none) << c.what;
    }
}
