// The plain program once more, built for this processor with contracted multiply-adds (the
// options are this file's own, so that they come after those the libraries pass on).
#include "bench/threebody/plain_run.cpp"
