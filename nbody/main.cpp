// Placeholder until the program exists.
#include <cstdio>
int main() {
  std::puts("This program is not built yet.");
  return 0;
}
