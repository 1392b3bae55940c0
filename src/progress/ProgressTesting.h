#pragma once

// Forgets the process-wide state of this library: the guide's step, its
// overlay and its pending first show, and the sign-in and drop managers (tests only).
void resetProgressForTests();
