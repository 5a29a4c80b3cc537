/* Created by Sarnaby: search data */
sarnabySearchData(`/own/		.htm
mine	Beside a user's own index page	mh	11sxwy
/		.htm
script%20%60\$%20%7Bx%7D	Back\`tick \${dollar} back\\slash	h6	11svow
`);
