# heduo_embed(TARGET SYMBOL FILE): compiles FILE into TARGET as the byte array
# `SYMBOL` (with a terminating NUL) and `SYMBOL_size`, both in namespace
# heduo::embedded.  Regenerated whenever FILE changes.
set(HEDUO_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedScript.cmake)

function(heduo_embed target symbol file)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/embedded/${symbol}.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${file} -DOUTPUT=${out} -DSYMBOL=${symbol} -P ${HEDUO_EMBED_SCRIPT}
    DEPENDS ${file} ${HEDUO_EMBED_SCRIPT}
    COMMENT "Embedding ${file}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()
