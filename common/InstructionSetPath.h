#pragma once

namespace velk
{
/** The instruction sets a detector loop is built for; each computes the same numbers. */
enum class InstructionSetPath
{
    portable,
    avx2,
    avx512
};

/** Whether this machine runs the path. */
inline bool canRun (InstructionSetPath path) noexcept
{
    switch (path)
    {
        case InstructionSetPath::portable: return true;
        case InstructionSetPath::avx2:     return __builtin_cpu_supports ("avx2");
        case InstructionSetPath::avx512:
            return __builtin_cpu_supports ("avx512f") && __builtin_cpu_supports ("avx512vl") && __builtin_cpu_supports ("avx512dq");
    }

    return false;
}

/** The fastest path this machine runs; chosen once. */
inline InstructionSetPath fastestInstructionSetPath() noexcept
{
    static const auto path = canRun (InstructionSetPath::avx512) ? InstructionSetPath::avx512
                           : canRun (InstructionSetPath::avx2) ? InstructionSetPath::avx2
                                                               : InstructionSetPath::portable;
    return path;
}

/** The path itself when this machine runs it, else the portable one. */
inline InstructionSetPath runnableOr (InstructionSetPath path) noexcept
{
    return canRun (path) ? path : InstructionSetPath::portable;
}
} // namespace velk
