# Runs both directions of the peer test. Inputs: MCS, MONO, CHECK (our
# tool), SOURCE (this folder), WORK (scratch folder).
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${ARGN}\n${out}\n${err}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

function(expect_same name actual)
  file(READ "${SOURCE}/fixtures/expected_${name}.txt" expected)
  if(NOT actual STREQUAL expected)
    file(WRITE "${WORK}/${name}.actual.txt" "${actual}")
    message(FATAL_ERROR "${name}: printed fields differ from fixtures/expected_${name}.txt; see ${WORK}/${name}.actual.txt")
  endif()
endfunction()

# The assembly name is part of every class name in the files.
run(${MCS} -nologo -out:${WORK}/Assembly-CSharp.exe ${SOURCE}/SavePeer.cs)

foreach(pair "full;save" "fresh;save" "storage;storage")
  list(GET pair 0 name)
  list(GET pair 1 kind)
  # Ours written, read by the peer.
  run(${CHECK} write-${name} ${WORK}/ours_${name}.KESTO)
  run(${MONO} ${WORK}/Assembly-CSharp.exe print-${kind} ${WORK}/ours_${name}.KESTO)
  expect_same(${name} "${run_output}")
  # The peer's, read by ours.
  run(${MONO} ${WORK}/Assembly-CSharp.exe write-${name} ${WORK}/peer_${name}.KESTO)
  run(${CHECK} print-${kind} ${WORK}/peer_${name}.KESTO)
  expect_same(${name} "${run_output}")
endforeach()

# The committed fixtures (made by this peer) still read the same.
foreach(pair "SARNICData_full;full;save" "SARNICData_fresh;fresh;save" "VSData;storage;storage")
  list(GET pair 0 file)
  list(GET pair 1 name)
  list(GET pair 2 kind)
  run(${CHECK} print-${kind} ${SOURCE}/fixtures/${file}.KESTO)
  expect_same(${name} "${run_output}")
endforeach()
# A save the game wrote after upgrades were bought through its buttons reads
# in the peer with those levels and the quit's stamp (ticks, kind UTC).
run(${CHECK} write-bought ${WORK}/ours_bought.KESTO)
run(${MONO} ${WORK}/Assembly-CSharp.exe print-save ${WORK}/ours_bought.KESTO)
string(REGEX MATCH "gameUpgradesData [^\n]*" bought_line "${run_output}")
set(bought_expected "gameUpgradesData 2 2 3 4 639338652000000000 1")
if(NOT bought_line STREQUAL bought_expected)
  message(FATAL_ERROR "bought: the peer read \"${bought_line}\", not \"${bought_expected}\"\n${run_output}")
endif()
# A save and a storage file the game itself wrote after buying a skin in
# the shop and unlocking a challenge skin: the peer reads the purchase.
function(expect_line name text line)
  string(FIND "${text}" "${line}\n" at)
  if(at EQUAL -1)
    file(WRITE "${WORK}/${name}.actual.txt" "${text}")
    message(FATAL_ERROR "${name}: the peer does not read \"${line}\"; see ${WORK}/${name}.actual.txt")
  endif()
endfunction()
run(${CHECK} write-purchase ${WORK}/purchase)
run(${MONO} ${WORK}/Assembly-CSharp.exe print-save ${WORK}/purchase/SARNICData.KESTO)
set(save "${run_output}")
expect_line(purchase_save "${save}" "playerCharacterData \"StickmanNinja\" 11")
expect_line(purchase_save "${save}" "  \"StickmanDefault\" true")
expect_line(purchase_save "${save}" "  \"StickmanNinja\" true")
expect_line(purchase_save "${save}" "  \"StickmanPirate\" false")
expect_line(purchase_save "${save}" "  \"StickmanPengke\" true")
expect_line(purchase_save "${save}" "  \"StickmanXiaochou\" false")
run(${MONO} ${WORK}/Assembly-CSharp.exe print-storage ${WORK}/purchase/VSData.KESTO)
# 50 to start with, 1000 earned, 300 paid.
string(REGEX MATCH "  \"Coins\" \"Coins\" 750 " coins "${run_output}")
if(NOT coins)
  file(WRITE "${WORK}/purchase_storage.actual.txt" "${run_output}")
  message(FATAL_ERROR "purchase_storage: the peer does not read 750 coins; see ${WORK}/purchase_storage.actual.txt")
endif()
message(STATUS "peer test passed")
