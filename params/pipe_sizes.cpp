#include "params/pipe_sizes.h"

#include <array>
#include <string>

namespace spirocut {

namespace {

// ASME B1.20.1, table of basic dimensions of NPT: D, n, E0, E1, L1 (inches and turns), L2, and
// L3 (3 turns; 2 turns for 8 threads per inch).
constexpr std::array kNptSizes{
    NptSize{"1/16", 0.3125, 27.0, 0.27118, 0.28118, 0.160, 4.32, 0.2611, 0.1111},
    NptSize{"1/8", 0.405, 27.0, 0.36351, 0.37360, 0.1615, 4.36, 0.2639, 0.1111},
    NptSize{"1/4", 0.540, 18.0, 0.47739, 0.49163, 0.2278, 4.10, 0.4018, 0.1667},
    NptSize{"3/8", 0.675, 18.0, 0.61201, 0.62701, 0.240, 4.32, 0.4078, 0.1667},
    NptSize{"1/2", 0.840, 14.0, 0.75843, 0.77843, 0.320, 4.48, 0.5337, 0.2143},
    NptSize{"3/4", 1.050, 14.0, 0.96768, 0.98887, 0.339, 4.75, 0.5457, 0.2143},
    NptSize{"1", 1.315, 11.5, 1.21363, 1.23863, 0.400, 4.60, 0.6828, 0.2609},
    NptSize{"1 1/4", 1.660, 11.5, 1.55713, 1.58338, 0.420, 4.83, 0.7068, 0.2609},
    NptSize{"1 1/2", 1.900, 11.5, 1.79609, 1.82234, 0.420, 4.83, 0.7235, 0.2609},
    NptSize{"2", 2.375, 11.5, 2.26902, 2.29627, 0.436, 5.01, 0.7565, 0.2609},
    NptSize{"2 1/2", 2.875, 8.0, 2.71953, 2.76216, 0.682, 5.46, 1.1375, 0.2500},
    NptSize{"3", 3.500, 8.0, 3.34062, 3.38850, 0.766, 6.13, 1.2000, 0.2500},
    NptSize{"3 1/2", 4.000, 8.0, 3.83750, 3.88881, 0.821, 6.57, 1.2500, 0.2500},
    NptSize{"4", 4.500, 8.0, 4.33438, 4.38712, 0.844, 6.75, 1.3000, 0.2500},
};

// ISO 7-1, table 1: the threads per inch, h, the diameters at the gauge plane, the gauge length
// with its tolerance, the internal taper's tolerance on the gauge plane, the useful length of
// the external thread for the basic, largest and smallest gauge length, and the diametral
// tolerance of the internal parallel thread.
constexpr std::array kIso7Sizes{
    Iso7Size{"1/16", 28.0, 0.581, 7.723, 7.142, 6.561, 4.0, 0.9, 1.1, 6.5, 7.4, 5.6, 0.071},
    Iso7Size{"1/8", 28.0, 0.581, 9.728, 9.147, 8.566, 4.0, 0.9, 1.1, 6.5, 7.4, 5.6, 0.071},
    Iso7Size{"1/4", 19.0, 0.856, 13.157, 12.301, 11.445, 6.0, 1.3, 1.7, 9.7, 11.0, 8.4, 0.104},
    Iso7Size{"3/8", 19.0, 0.856, 16.662, 15.806, 14.950, 6.4, 1.3, 1.7, 10.1, 11.4, 8.8, 0.104},
    Iso7Size{"1/2", 14.0, 1.162, 20.955, 19.793, 18.631, 8.2, 1.8, 2.3, 13.2, 15.0, 11.4, 0.142},
    Iso7Size{"3/4", 14.0, 1.162, 26.441, 25.279, 24.117, 9.5, 1.8, 2.3, 14.5, 16.3, 12.7, 0.142},
    Iso7Size{"1", 11.0, 1.479, 33.249, 31.770, 30.291, 10.4, 2.3, 2.9, 16.8, 19.1, 14.5, 0.180},
    Iso7Size{"1 1/4", 11.0, 1.479, 41.910, 40.431, 38.952, 12.7, 2.3, 2.9, 19.1, 21.4, 16.8, 0.180},
    Iso7Size{"1 1/2", 11.0, 1.479, 47.803, 46.324, 44.845, 12.7, 2.3, 2.9, 19.1, 21.4, 16.8, 0.180},
    Iso7Size{"2", 11.0, 1.479, 59.614, 58.135, 56.656, 15.9, 2.3, 2.9, 23.4, 25.7, 21.1, 0.180},
    Iso7Size{"2 1/2", 11.0, 1.479, 75.184, 73.705, 72.226, 17.5, 3.5, 3.5, 26.7, 30.2, 23.2, 0.216},
    Iso7Size{"3", 11.0, 1.479, 87.884, 86.405, 84.926, 20.6, 3.5, 3.5, 29.8, 33.3, 26.3, 0.216},
    Iso7Size{"4", 11.0, 1.479, 113.030, 111.551, 110.072, 25.4, 3.5, 3.5, 35.8, 39.3, 32.3, 0.216},
};

// ISO 228-1, table 1: the threads per inch, h, the basic diameters, TD2 of the internal class,
// Td2 of the external classes A and B, Td of the external major diameter and TD1 of the internal
// minor diameter.
constexpr std::array kIso228Sizes{
    Iso228Size{"1/16", 28.0, 0.581, 7.723, 7.142, 6.561, 0.107, 0.107, 0.214, 0.214, 0.282},
    Iso228Size{"1/8", 28.0, 0.581, 9.728, 9.147, 8.566, 0.107, 0.107, 0.214, 0.214, 0.282},
    Iso228Size{"1/4", 19.0, 0.856, 13.157, 12.301, 11.445, 0.125, 0.125, 0.250, 0.250, 0.445},
    Iso228Size{"3/8", 19.0, 0.856, 16.662, 15.806, 14.950, 0.125, 0.125, 0.250, 0.250, 0.445},
    Iso228Size{"1/2", 14.0, 1.162, 20.955, 19.793, 18.631, 0.142, 0.142, 0.284, 0.284, 0.541},
    Iso228Size{"5/8", 14.0, 1.162, 22.911, 21.749, 20.587, 0.142, 0.142, 0.284, 0.284, 0.541},
    Iso228Size{"3/4", 14.0, 1.162, 26.441, 25.279, 24.117, 0.142, 0.142, 0.284, 0.284, 0.541},
    Iso228Size{"7/8", 14.0, 1.162, 30.201, 29.039, 27.877, 0.142, 0.142, 0.284, 0.284, 0.541},
    Iso228Size{"1", 11.0, 1.479, 33.249, 31.770, 30.291, 0.180, 0.180, 0.360, 0.360, 0.640},
    Iso228Size{"1 1/8", 11.0, 1.479, 37.897, 36.418, 34.939, 0.180, 0.180, 0.360, 0.360, 0.640},
    Iso228Size{"1 1/4", 11.0, 1.479, 41.910, 40.431, 38.952, 0.180, 0.180, 0.360, 0.360, 0.640},
    Iso228Size{"1 1/2", 11.0, 1.479, 47.803, 46.324, 44.845, 0.180, 0.180, 0.360, 0.360, 0.640},
    Iso228Size{"1 3/4", 11.0, 1.479, 53.746, 52.267, 50.788, 0.180, 0.180, 0.360, 0.360, 0.640},
    Iso228Size{"2", 11.0, 1.479, 59.614, 58.135, 56.656, 0.180, 0.180, 0.360, 0.360, 0.640},
    Iso228Size{"2 1/4", 11.0, 1.479, 65.710, 64.231, 62.752, 0.217, 0.217, 0.434, 0.434, 0.640},
    Iso228Size{"2 1/2", 11.0, 1.479, 75.184, 73.705, 72.226, 0.217, 0.217, 0.434, 0.434, 0.640},
    Iso228Size{"2 3/4", 11.0, 1.479, 81.534, 80.055, 78.576, 0.217, 0.217, 0.434, 0.434, 0.640},
    Iso228Size{"3", 11.0, 1.479, 87.884, 86.405, 84.926, 0.217, 0.217, 0.434, 0.434, 0.640},
    Iso228Size{"3 1/2", 11.0, 1.479, 100.330, 98.851, 97.372, 0.217, 0.217, 0.434, 0.434, 0.640},
    Iso228Size{"4", 11.0, 1.479, 113.030, 111.551, 110.072, 0.217, 0.217, 0.434, 0.434, 0.640},
};

// The size without blanks and dashes: "1 1/4", "1-1/4" and "11/4" all read "11/4".
std::string Compact(std::string_view text) {
    std::string compact;
    for (const char c : text) {
        if (c != ' ' && c != '-' && c != '\t') {
            compact.push_back(c);
        }
    }
    return compact;
}

template <typename Row> const Row* FindRow(std::span<const Row> rows, std::string_view size) {
    for (const Row& row : rows) {
        if (SameNominalSize(size, row.size)) {
            return &row;
        }
    }
    return nullptr;
}

} // namespace

std::span<const NptSize> NptSizes() {
    return kNptSizes;
}

std::span<const Iso7Size> Iso7Sizes() {
    return kIso7Sizes;
}

std::span<const Iso228Size> Iso228Sizes() {
    return kIso228Sizes;
}

double PipePitchMillimetres(double threadsPerInch) {
    return 25.4 / threadsPerInch;
}

double PipePitchInches(double threadsPerInch) {
    return 1.0 / threadsPerInch;
}

bool SameNominalSize(std::string_view typed, std::string_view size) {
    const std::string compact = Compact(typed);
    return !compact.empty() && compact == Compact(size);
}

const NptSize* FindNptSize(std::string_view size) {
    return FindRow(NptSizes(), size);
}

const Iso7Size* FindIso7Size(std::string_view size) {
    return FindRow(Iso7Sizes(), size);
}

const Iso228Size* FindIso228Size(std::string_view size) {
    return FindRow(Iso228Sizes(), size);
}

} // namespace spirocut
