// Built in place of the simulator while the view toolkit is still incomplete in this tree.
#include <cstdio>

int main() {
    std::fprintf(stderr, "strido-sim: this build has no complete view toolkit yet; nothing to show\n");
    return 2;
}
