# SPDX-License-Identifier: GPL-2.0-or-later
# bash completion for quorix-cli: its options, their values and the guard's
# command words.

_quorix_cli() {
  local cur prev words cword
  _init_completion -n =: || return

  local options="--help --version --port --plain --verbose --firmware-out --firmware-in --block-out
    --block-in --eeprom-out --eeprom-in --areas --stop-on-error --no-stop-on-error
    --verify-read --fast-program --no-backup --no-timeout-control --trace-port --yes --files-dir --dump-channels
    --export-channels --csv-separator --apply-channels --number-mode --find-text --find-hex --base
    --compare --from --to --restore --restore-areas --list-backups --keep-backups"
  # One word each: the two-word commands have short forms (RFW, WFW, PFW,
  # IPRIO, HPRIO). STOP is quorix-cli's own word for the break.
  local commands="RFW WFW PFW EEREAD EEVIEW EEWRITE EEERASE BOOTCODE SIGNATURE QUORIX
    VERSION SETHARDWARE DIAG EMI_INIT SETDRIVER BLOCKMODE RBB WBB RESET RST IPRIO HPRIO
    ENABLEPGM DISABLEPGM RESTART DEADLOCK EXIT STOP RESTORE"

  case $prev in
    --port)
      local ports="sim sim: direct plugin:"
      local device
      for device in /dev/parport[0-9]*; do
        [[ -e $device ]] && ports+=" ppdev:$device"
      done
      if [[ $cur == plugin:* ]]; then
        local file
        COMPREPLY=()
        while IFS= read -r file; do COMPREPLY+=("plugin:$file"); done \
          < <(compgen -f -- "${cur#plugin:}")
      else
        COMPREPLY=($(compgen -W "$ports" -- "$cur"))
        # "sim:" and "plugin:" want their options or path right after them.
        [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *: ]] && compopt -o nospace
      fi
      __ltrim_colon_completions "$cur"
      return
      ;;
    --number-mode)
      COMPREPLY=($(compgen -W "dec hex" -- "$cur"))
      return
      ;;
    --csv-separator)
      COMPREPLY=($(compgen -W ", ';'" -- "$cur"))
      return
      ;;
    --areas)
      COMPREPLY=($(compgen -W "PGM CLR SKIP" -- "${cur##*,}"))
      [[ $cur == *,* ]] && COMPREPLY=("${COMPREPLY[@]/#/${cur%,*},}")
      return
      ;;
    --files-dir)
      _filedir -d
      return
      ;;
    --restore)
      local backups=${XDG_DATA_HOME:-$HOME/.local/share}/quorix/backups
      if [[ -z $cur && -d $backups ]]; then
        COMPREPLY=("$backups/")
        compopt -o nospace
      else
        _filedir bin
      fi
      return
      ;;
    --restore-areas | --keep-backups)
      return
      ;;
    --firmware-out | --firmware-in | --block-out | --block-in | --eeprom-out | --eeprom-in | \
      --trace-port | --dump-channels | --export-channels | --apply-channels | --compare)
      _filedir
      return
      ;;
    --base | --from | --to | --find-text | --find-hex)
      return
      ;;
  esac

  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
  else
    COMPREPLY=($(compgen -W "$commands" -- "$cur"))
  fi
}
complete -F _quorix_cli quorix-cli
