// Every input the server's fuzzer keeps runs clean here: the editor sessions
// it starts from and whatever it once tripped over.
#include "FuzzLsp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

TEST(LspFuzzRegressions, KeptInputsRunClean) {
    int inputs = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(QKN_FUZZ_REGRESSIONS_DIR) / "lsp")) {
        if (!entry.is_regular_file() || entry.path().filename().string().front() == '.')
            continue;
        SCOPED_TRACE(entry.path().string());
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        const std::string data = bytes.str();
        EXPECT_EQ(FuzzLsp(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()), 0);
        ++inputs;
    }
    EXPECT_GT(inputs, 0);
}
