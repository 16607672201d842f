// The account views' input checks on PCRE2 in UTF mode, each pattern anchored at both ends as a
// whole-text match. Stateless: any thread.
#include "LumoUserVC.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace {

// True when the whole text matches; false for no match, a text that is not UTF-8 or a pattern
// that does not compile.
bool Matches(const char* pattern, const std::string& text)
{
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED,
                                     PCRE2_UTF | PCRE2_ANCHORED | PCRE2_ENDANCHORED, &error, &offset, nullptr);
    if (!code)
        return false;
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
    const int rc = data ? pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0, data, nullptr)
                        : -1;
    if (data)
        pcre2_match_data_free(data);
    pcre2_code_free(code);
    return rc >= 0;
}

// UTF-16 units of a UTF-8 text (four-byte sequences count two); -1 when it is not UTF-8.
long Utf16Length(const std::string& text)
{
    if (!text.empty() && !Matches("(?s).*", text))
        return -1;
    long n = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) == 0x80)
            continue;
        n += c >= 0xF0 ? 2 : 1;
    }
    return n;
}

} // namespace

std::optional<std::string> LumoUserVC::checkName(const std::string& name)
{
    if (name.empty())
        return std::string("用户名不能为空！");
    const long n = Utf16Length(name);
    if (n < 0)
        return std::string("用户名格式错误！");
    if (n < 5)
        return std::string("用户名不能小于5位");
    if (n > 20)
        return std::string("用户名不能大于20位");
    if (!Matches("[a-zA-Z][a-zA-Z0-9_]*", name) && !Matches("1[0-9]{10}", name))
        return std::string("用户名格式错误！");
    return std::nullopt;
}

std::optional<std::string> LumoUserVC::checkPwd(const std::string& password)
{
    // The pattern comes before emptiness: a lone space is a format error.
    const long n = Utf16Length(password);
    if (n < 0 || Matches(".*[\\x{4E00}-\\x{9FA5} ].*", password))
        return std::string("密码格式错误");
    if (password.empty())
        return std::string("密码不能为空！");
    if (n <= 4)
        return std::string("密码长度少于5位数");
    if (n > 20)
        return std::string("密码长度大于20位数");
    return std::nullopt;
}

std::optional<std::string> LumoUserVC::checkInviteCode(const std::string& code)
{
    if (code.empty())
        return std::string("请输入邀请码");
    if (!Matches("[a-zA-Z0-9][a-zA-Z0-9_]*", code) || code.size() > 32)
        return std::string("邀请码格式错误");
    return std::nullopt;
}

std::optional<std::string> LumoUserVC::checkNewPwd(const std::string& password)
{
    if (auto message = checkPwd(password))
        return message;
    if (password.find_first_of("&=%+") != std::string::npos)
        return std::string("密码格式错误");
    return std::nullopt;
}
