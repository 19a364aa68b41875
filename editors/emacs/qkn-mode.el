;;; qkn-mode.el --- Major mode for qkn-viewer stories  -*- lexical-binding: t -*-

;;; Commentary:
;; Colours story lines as the viewer reads them, reads and writes .qkn files
;; as Windows-1252 with CR LF, and names `qkn-viewer --lsp' for eglot.
;;   (add-to-list 'load-path "/path/to/qkn-viewer/editors/emacs")
;;   (require 'qkn-mode)
;;   (add-hook 'qkn-mode-hook #'eglot-ensure)   ; optional: the language server

;;; Code:

;; The section sign that opens the format words, as Emacs holds it.
(defconst qkn-section-sign (string #xa7))

(defun qkn--word (word)
  "A regexp for WORD after the section sign at the start of a line."
  (concat "^" qkn-section-sign word))

(defconst qkn-font-lock-keywords
  `(("^//.*$" . font-lock-comment-face)
    ("<\\(?:DATA\\|FONT\\|TITLE\\|BODY\\|UFONT\\|CONTROLS\\|END\\)>" . font-lock-type-face)
    ("^\\$\\$.*$" . font-lock-function-name-face)
    (,(concat (qkn--word "TITLE") " \\(.*\\)$") (1 'bold))
    (,(concat (qkn--word "\\(?:TITLE\\|IMAGE\\|SELECT\\|POS\\) ") "\\|" (qkn--word "&"))
     . font-lock-keyword-face)
    (,(concat (qkn--word "IMAGE ") ".*?\\(<[^>]*>\\)") (1 'link))
    (,(concat (qkn--word "POS ") ".*? \\?= \\(.*?\\)\\(?: #\\(.\\)\\|$\\)")
     (1 font-lock-variable-name-face) (2 font-lock-constant-face nil t))
    ("%%\\(?:OPEN\\|CLOSE\\|END\\)" 0 font-lock-preprocessor-face t)
    (,(concat qkn-section-sign "\\(?:\\$[0-9]*\\|%\\)") . font-lock-builtin-face)
    ("\"[^\"]*\"" 0 font-lock-string-face keep)
    ("([^)]*)" 0 font-lock-doc-face keep))
  "What `qkn-mode' colours: the line kinds first, then speech and comments.")

;;;###autoload
(define-derived-mode qkn-mode text-mode "QKN"
  "Major mode for qkn-viewer stories (.qkn)."
  (setq-local comment-start "//")
  (setq-local comment-start-skip "^//+ *")
  (setq-local comment-end "")
  (setq-local font-lock-multiline t)
  (setq-local font-lock-defaults '(qkn-font-lock-keywords t)))

;;;###autoload
(add-to-list 'auto-mode-alist '("\\.qkn\\'" . qkn-mode))
;;;###autoload
(modify-coding-system-alist 'file "\\.qkn\\'" 'windows-1252-dos)

(with-eval-after-load 'eglot
  (add-to-list 'eglot-server-programs '(qkn-mode "qkn-viewer" "--lsp")))

(provide 'qkn-mode)
;;; qkn-mode.el ends here
