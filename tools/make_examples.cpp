// Writes the example data sets into vbndata/ and vb3data/ of the folder given (the repository
// root): make_examples ROOT. The numbers and their sources are in docs/examples.md.
#include <cstdio>
#include <fstream>
#include <string>

#include "tools/examples.h"

namespace {

bool WriteAll(const std::string& folder, const std::vector<examples::ExampleFile>& files) {
  for (const auto& file : files) {
    const std::string path = folder + "/" + file.name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << file.bytes;
    if (!out.flush()) {
      std::fprintf(stderr, "make_examples: cannot write %s\n", path.c_str());
      return false;
    }
    std::printf("%s\n", path.c_str());
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_examples REPOSITORY-ROOT\n");
    return 2;
  }
  const std::string root = argv[1];
  const bool ok = WriteAll(root + "/vbndata", examples::NBodyExamples()) &&
                  WriteAll(root + "/vb3data", examples::ThreeBodyExamples());
  return ok ? 0 : 1;
}
