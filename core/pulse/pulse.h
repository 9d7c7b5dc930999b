#pragma once

// One step of the title pulse: the font size rounded half to even, the direction turned at the
// ends (above 7 shrink, below 4 grow), and the next size.
int roundHalfToEven(double value);
int nextPulseSize(double currentPointSize, int &direction);
