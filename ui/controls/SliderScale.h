#pragma once

// UI::SliderScale: the slider tapers. Pure functions that turn an integer slider position into a value
// and back, by taper type, in single precision. The slider groups call the two dispatchers with the
// position range {0, maximum position} and the parameter's value range. Any thread.

#include "plugincore/controller/ValueRange.h"

#include <cstdint>

namespace UI::SliderScale {

// The positions a taper maps, both ends included.
struct PositionRange
{
    std::int32_t first = 0;
    std::int32_t last = 0;
};

using ValueRange = value_range<float>;

// type is a UI::SliderScaleType value; any type outside 0 to 6 is Mirrored Log. ratioPercent counts for
// the two Ratio types only.
float PositionToValue(int type, int position, float ratioPercent, PositionRange positions, ValueRange values);
unsigned int ValueToPosition(int type, float value, float ratioPercent, PositionRange positions, ValueRange values);

float LinearToValue(int position, PositionRange positions, ValueRange values);
unsigned int LinearToPosition(float value, PositionRange positions, ValueRange values);

float LogToValue(int position, PositionRange positions, ValueRange values);
// The Log position unrounded, over a float position range.
float LogToFraction(float value, float first, float last, ValueRange values);
unsigned int LogToPosition(float value, PositionRange positions, ValueRange values);

float RatioLinearToValue(int position, float ratioPercent, PositionRange positions, ValueRange values);
unsigned int RatioLinearToPosition(float value, float ratioPercent, PositionRange positions, ValueRange values);

float RatioLogToValue(int position, float ratioPercent, PositionRange positions, ValueRange values);
unsigned int RatioLogToPosition(float value, float ratioPercent, PositionRange positions, ValueRange values);

float SquareRootToValue(int position, PositionRange positions, ValueRange values);
unsigned int SquareRootToPosition(float value, PositionRange positions, ValueRange values);

float CubeRootToValue(int position, PositionRange positions, ValueRange values);
unsigned int CubeRootToPosition(float value, PositionRange positions, ValueRange values);

float QuarticRootToValue(int position, PositionRange positions, ValueRange values);
unsigned int QuarticRootToPosition(float value, PositionRange positions, ValueRange values);

// For value ranges that contain 0; any other range gives value 0 and position 0.
float MirroredLogToValue(int position, PositionRange positions, ValueRange values);
unsigned int MirroredLogToPosition(float value, PositionRange positions, ValueRange values);

} // namespace UI::SliderScale
