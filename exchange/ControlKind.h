#pragma once
// The kinds of control the system reports on, numbered as the job header's report kind and
// the main window's pages: measurement control, calibration control, accuracy control and the
// reference data. The first three have a calculation; the reference data only a report.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>

namespace exchange {

enum class ControlKind : std::uint8_t { Measurement = 0, Calibration = 1, Accuracy = 2, ReferenceData = 3 };

inline constexpr std::array<ControlKind, 4> kControlKinds = {ControlKind::Measurement, ControlKind::Calibration,
                                                             ControlKind::Accuracy, ControlKind::ReferenceData};

constexpr std::uint8_t controlKindNumber(ControlKind kind) { return static_cast<std::uint8_t>(kind); }

// The kind of a number read from a job or a file; nothing past the four.
constexpr std::optional<ControlKind> controlKindOf(std::uint8_t number) {
    if (number >= kControlKinds.size()) return std::nullopt;
    return kControlKinds[number];
}

constexpr bool hasCalculation(ControlKind kind) { return kind != ControlKind::ReferenceData; }

// A control kind that has a calculation: measurement, calibration or accuracy. What handles
// only these three takes one, so the reference data cannot reach it unchecked: made from the
// reference data it throws std::invalid_argument (a caller's fault; hasCalculation tells).
class CalculationKind {
public:
    static constexpr std::size_t kCount = 3;

    constexpr CalculationKind(ControlKind kind) : kind_(kind) {
        if (!hasCalculation(kind)) throw std::invalid_argument("the reference data have no calculation");
    }
    constexpr operator ControlKind() const { return kind_; }
    // 0..2, for tables of the three.
    constexpr std::size_t index() const { return controlKindNumber(kind_); }

private:
    ControlKind kind_;
};

inline constexpr std::array<CalculationKind, CalculationKind::kCount> kCalculationKinds = {
    ControlKind::Measurement, ControlKind::Calibration, ControlKind::Accuracy};

}  // namespace exchange
