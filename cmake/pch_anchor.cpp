// The one source of a target that only makes a precompiled header
// (heduo_pch_target in cmake/HeduoTargets.cmake).
