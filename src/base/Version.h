#pragma once
// The program's version texts, fixed at build time.

inline constexpr char16_t ProgramVersion[] = u"1.00";
inline constexpr char16_t ProgramRevision[] = u"2";
inline constexpr char16_t ProgramCreationDate[] = u"1/19/2010";
