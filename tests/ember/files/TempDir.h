// A fresh folder under the system's temporary directory, removed with everything in it at the end.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace testfs {

class TempDir
{
public:
    TempDir()
    {
        // mkdtemp overwrites the six X's in place, so it needs this writable copy.
        std::string tmpl = (std::filesystem::temp_directory_path() / "emfiles-XXXXXX").string();
        // The trailing slash lets operator/ simply append a name. If creation fails the path stays
        // empty, and the destructor then removes nothing.
        m_path = ::mkdtemp(&tmpl[0]) ? tmpl + "/" : std::string();
    }
    ~TempDir()
    {
        std::error_code ec;
        if (!m_path.empty()) {
            // The error_code overload keeps a failed removal from throwing out of the destructor.
            std::filesystem::remove_all(m_path, ec);
        }
    }
    // A copy would remove the folder while the other object still uses it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + name; }

private:
    std::string m_path;
};

inline void writeFile(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace testfs
