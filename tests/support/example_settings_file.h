#pragma once
// The example settings file: what a store writes for the values of a first start with the
// decimal point, the nineteen keys in their three sections with LF line ends.

#include <string>

namespace spirocut::testing_support {

inline const std::string kExampleFile = "[ThreadMill]\n"
                                        "toolD=6.35\n"
                                        "toolD1=4\n"
                                        "toolL=12.5\n"
                                        "toolL1=1.5\n"
                                        "toolN=0\n"
                                        "Use G90.1=1\n"
                                        "[ExternalThread]\n"
                                        "F=100\n"
                                        "CX=0\n"
                                        "CY=0\n"
                                        "CZ=0\n"
                                        "SA=0\n"
                                        "N=1\n"
                                        "D=12\n"
                                        "G=2\n"
                                        "L=10\n"
                                        "P=1\n"
                                        "CentreType=0\n"
                                        "[GCode]\n"
                                        "Header=\n"
                                        "Footer=M2\n";

} // namespace spirocut::testing_support
