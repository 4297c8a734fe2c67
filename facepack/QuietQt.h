// While a QuietQt lives, Qt's warnings on its thread (the ZIP and PNG
// readers warn about damaged data on the console) are kept in it instead of
// printed; other threads' messages go on as before.
#pragma once

#include <string>
#include <vector>

namespace morvex::facepack {

class QuietQt {
public:
    QuietQt();
    ~QuietQt();
    QuietQt(const QuietQt&) = delete;
    QuietQt& operator=(const QuietQt&) = delete;

    const std::vector<std::string>& Warnings() const { return m_warnings; }

private:
    std::vector<std::string>* m_outer;  // a QuietQt further up this thread's stack
    std::vector<std::string> m_warnings;
};

}  // namespace morvex::facepack
