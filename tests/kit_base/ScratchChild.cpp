// A run of the app as the scratch-folder tests need one: it makes its
// scratch folder with a partial file and a kept take in it (and, given a
// target, a scratch file for writing that target), prints the folder and its
// process id, and then, by mode: "exit" ends; "exec" becomes another program
// under the same process id, as a reused id would be, which prints "exec'd"
// and waits; "hold" waits to be killed. Arguments: the app home, the mode,
// optionally the target.
#include "kit/base/AppPaths.h"
#include "kit/base/ScratchFolder.h"
#include "kit/base/TemporaryFiles.h"

#include <cstdio>
#include <fstream>
#include <string>

#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4)
        return 2;
    kit::AppPaths::setHome(argv[1]);
    const auto folder = kit::ScratchFolder::current();
    std::ofstream(folder / "download-0.part") << "half a download";
    std::ofstream(kit::ScratchFolder::kept() / "take-0.m4a") << "a take";
    std::string written;
    if (argc == 4) {
        written = kit::scratchPathFor(argv[3]).string();
        std::ofstream(written) << "half an export";
    }
    std::printf("%s %d %s\n", folder.c_str(), static_cast<int>(::getpid()), written.c_str());
    std::fflush(stdout);
    const std::string mode = argv[2];
    if (mode == "exit")
        return 0;
    if (mode == "exec")
        ::execl("/bin/sh", "sh", "-c", "echo \"exec'd\"; exec sleep 600", static_cast<char*>(nullptr));
    while (true)
        ::pause();
}
